#include "ui/UnitBasicMessage.h"

TMessageList CreateMessageList() {
    TMessageList list(MessageCount);
    list[MsgPlaceholder] = "a2";
    list[MsgVerdictOk] = "正常";
    list[MsgVerdictEmpty] = "空文件";
    list[MsgVerdictUnknownFormat] = "未知格式";
    list[MsgVerdictTruncatedBytes] = "损坏：文件被截断，缺少 %1%（声明 %2 字节，实有 %3）";
    list[MsgVerdictTruncatedFrames] = "损坏：文件被截断，缺少 %1%（声明 %2 帧，实有 %3）";
    list[MsgVerdictCutOff] = "损坏：文件被截断，在字节 %1 处中断";
    list[MsgVerdictMissingIndex] = "损坏：缺少索引（moov）";
    list[MsgVerdictDecodeErrors] = "损坏：%1 处解码错误，首个在 %2";
    list[MsgVerdictDecodeErrorsNoPlace] = "损坏：%1 处解码错误";
    list[MsgVerdictFormatRule] = "损坏：不符合格式规范，在字节 %1 处";
    list[MsgVerdictFormatRuleNoPlace] = "损坏：不符合格式规范";
    list[MsgVerdictNoStructure] = "损坏：无法解析文件结构";
    list[MsgVerdictNoStreams] = "损坏：没有可解码的音频或视频";
    list[MsgVerdictPicture] = "损坏：图片无法完整解码";
    list[MsgVerdictNoPermission] = "无法读取：没有读取权限";
    list[MsgVerdictMissingFile] = "无法读取：文件不存在";
    list[MsgVerdictFolder] = "无法读取：这是文件夹";
    list[MsgVerdictNotRegular] = "无法读取：不是普通文件";
    list[MsgVerdictReadError] = "无法读取：读取出错";
    list[MsgVerdictNotChecked] = "未检查：检查已停止";
    list[MsgAtByte] = "字节 %1";
    list[MsgAtTimeAndByte] = "%1（字节 %2）";
    list[MsgFirstError] = "首个错误在 %1：%2";
    list[MsgDecodedDuration] = "可解码 %1，声明 %2";
    list[MsgFormatByName] = "%1（按扩展名）";
    list[MsgFormatUnknown] = "未知";
    list[MsgCheckStopped] = "检查已停止：%1 个文件未检查";
    return list;
}

std::string FillIn(const std::string& text, const std::vector<std::string>& figures) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t figure = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && figure < figures.size()) {
            filled += figures[figure];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}
