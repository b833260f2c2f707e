#include "physics/physics.hpp"
