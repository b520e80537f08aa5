// The window fixture lives with the shared test support.
#pragma once

#include "support/DisplayFixture.h"
