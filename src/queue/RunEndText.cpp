#include "queue/RunEndText.h"

std::string RunEndText(const TRunTally& tally) {
    std::string text = std::to_string(tally.Done) + " 个文件完成";
    if (tally.Salvaged > 0) {
        text += "，" + std::to_string(tally.Salvaged) + " 个有不可读的数据";
    }
    if (tally.Failed > 0) {
        text += "，" + std::to_string(tally.Failed) + " 个失败";
    }
    if (tally.RunFailed && tally.Failed == 0) {
        text += "，运行出错";
    }
    if (tally.Stopped > 0) {
        text += "，已停止";
    }
    if (tally.NotReached > 0) {
        text += "，" + std::to_string(tally.NotReached) + " 个未处理";
    }
    if (!tally.Copies) {
        text += "，未创建副本";
    } else if (tally.Done + tally.Stopped == 0) {
        // No copy was written, or only a failed one's, which is not there.
    } else if (tally.OutputFolder.empty()) {
        text += "，副本在原文件夹";
    } else {
        text += "，副本在 " + tally.OutputFolder;
    }
    return text;
}
