#include "repair/AiffRepair.h"
#include "repair/AviRepair.h"
#include "repair/GifRepair.h"
#include "repair/JpegRepair.h"
#include "repair/Mp3Repair.h"
#include "repair/RepairStrategy.h"
#include "repair/WaveRepair.h"

#include "repair/Mp4FragmentRepair.h"
#include "repair/Mp4RebuildRepair.h"
#include "repair/Mp4TrimRepair.h"
#include "repair/RemuxRepair.h"

std::vector<std::unique_ptr<TRepairStrategy>> CreateRepairStrategies() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::make_unique<TWaveRepair>());
    strategies.push_back(std::make_unique<TAviRepair>());
    strategies.push_back(std::make_unique<TAiffRepair>());
    // Before the trim, which refuses a file without its index.
    strategies.push_back(std::make_unique<TMp4RebuildRepair>());
    strategies.push_back(std::make_unique<TMp4TrimRepair>());
    strategies.push_back(std::make_unique<TMp4FragmentRepair>());
    strategies.push_back(std::make_unique<TMp3Repair>());
    strategies.push_back(std::make_unique<TJpegRepair>());
    strategies.push_back(std::make_unique<TGifRepair>());
    // Last: it takes every container FFmpeg writes, when no strategy of the format's own did.
    strategies.push_back(std::make_unique<TRemuxRepair>());
    return strategies;
}
