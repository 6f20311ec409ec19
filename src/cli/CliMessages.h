#pragma once

#include "ui/UnitBasicMessage.h"

// The command line speaks English, as its help does: the English language file beside the
// executable gives the texts, the program's own list whatever it lacks.
TMessageList CliMessages();
