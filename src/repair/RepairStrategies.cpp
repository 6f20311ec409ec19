#include "repair/RepairStrategy.h"

std::vector<std::unique_ptr<TRepairStrategy>> CreateRepairStrategies() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    return strategies;
}
