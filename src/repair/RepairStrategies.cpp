#include "repair/AiffRepair.h"
#include "repair/AviRepair.h"
#include "repair/RepairStrategy.h"
#include "repair/WaveRepair.h"

std::vector<std::unique_ptr<TRepairStrategy>> CreateRepairStrategies() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::make_unique<TWaveRepair>());
    strategies.push_back(std::make_unique<TAviRepair>());
    strategies.push_back(std::make_unique<TAiffRepair>());
    return strategies;
}
