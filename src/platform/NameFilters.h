#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// An open dialog's file types, given as one text: "label|patterns|label|patterns...", the
// patterns of each label joined by ";".
struct NameFilter {
    QString Label;
    QStringList Patterns;
};

// The labels in the text's order; a trailing label without patterns gets none.
std::vector<NameFilter> ParseNameFilters(const QString& filter);

// A file type's patterns, ready to match names the way the system's open dialog does: letters
// of either case alike, "*" and "?" as wildcards, and "*wmv" matching every name that ends in
// those letters.
class NamePatterns {
public:
    explicit NamePatterns(const QStringList& patterns);
    bool Matches(const QString& name) const;

private:
    std::vector<QRegularExpression> m_patterns;
};
