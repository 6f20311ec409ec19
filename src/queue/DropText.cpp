#include "queue/DropText.h"

std::string DropText(int unsupported, int alreadyQueued) {
    std::string text;
    if (unsupported > 0) {
        text = std::to_string(unsupported) + " 个不支持的文件";
    }
    if (alreadyQueued > 0) {
        text += (text.empty() ? "" : "和 ") + std::to_string(alreadyQueued) + " 个已在列表中的文件";
    }
    return text.empty() ? text : "跳过 " + text;
}
