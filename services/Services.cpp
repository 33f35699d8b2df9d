// The outside services the game and the kit talk to, as interfaces; the sandbox implements them.
