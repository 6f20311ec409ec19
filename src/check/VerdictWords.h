#pragma once

#include "check/CheckResult.h"
#include "ui/UnitBasicMessage.h"

#include <string>

// A verdict as people read it, in the message list's language: one short sentence for its
// class ("损坏：缺少索引（moov）") and the detail behind it, where a library's own message and
// the decoded time go. The sentence never is a library's text.
struct TVerdictWords {
    std::string Sentence;
    // Empty when the sentence says everything.
    std::string Detail;
};

TVerdictWords DescribeVerdict(const TCheckResult& result, const TMessageList& messages);
// The sentence and the detail on lines of their own, as a tooltip shows them.
std::string VerdictTooltip(const TVerdictWords& words);
// The file's format as the decoding library names it, else its name's ending marked as such,
// else "unknown".
std::string FormatWords(const std::string& path, const TCheckResult& result,
                        const TMessageList& messages);
