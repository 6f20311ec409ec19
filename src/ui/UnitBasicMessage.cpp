#include "ui/UnitBasicMessage.h"

TMessageList CreateMessageList() {
    return {"a2"};
}
