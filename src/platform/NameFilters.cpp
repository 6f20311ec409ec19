/*
 * Splits an open dialog's filter text into label and pattern pairs. It turns each label's patterns
 * into case-insensitive wildcard expressions, and a name matches when any one of them matches.
 */
#include "platform/NameFilters.h"

#include <algorithm>

std::vector<NameFilter> ParseNameFilters(const QString& filter) {
    std::vector<NameFilter> filters;
    // Splitting empty text would give one empty label; empty text gives no filters instead.
    if (filter.isEmpty()) {
        return filters;
    }
    const QStringList parts = filter.split('|');
    // "Video|*.wmv;*.avi|All" gives Video with two patterns, then All with none, because value()
    // past the end returns empty text.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = parts.value(i + 1);
        filters.push_back({parts[i], patterns.isEmpty() ? QStringList()
                                                        : patterns.split(';', Qt::SkipEmptyParts)});
    }
    return filters;
}

NamePatterns::NamePatterns(const QStringList& patterns) {
    for (const QString& pattern : patterns) {
        // A name holds no "/", so the path-aware default conversion matches as the system does.
        m_patterns.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    }
}

bool NamePatterns::Matches(const QString& name) const {
    return std::any_of(
        m_patterns.begin(), m_patterns.end(),
        [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
}
