#pragma once

#include "check/Verdict.h"
#include "queue/Row.h"
#include "ui/gui/About.h"
#include "widgets/Face.h"
