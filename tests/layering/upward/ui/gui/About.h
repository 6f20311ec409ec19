#pragma once

#include "app/Profile.h"
#include "platform/Store.h"
