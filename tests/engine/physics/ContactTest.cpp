#include "PhysicsFixture.h"
