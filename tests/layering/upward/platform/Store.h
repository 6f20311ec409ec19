#pragma once

#include "platform/gui/Box.h"
