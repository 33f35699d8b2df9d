// Level play and level content.
