#include "queue/DroppedFiles.h"

#include "platform/BytePaths.h"
#include "queue/QueuedPath.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

class TNameMatch final {
public:
    explicit TNameMatch(const QStringList& patterns) {
        for (const QString& pattern : patterns) {
            m_expressions.append(
                QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption));
        }
    }

    bool Matches(const QString& name) const {
        for (const QRegularExpression& expression : m_expressions) {
            if (expression.match(name).hasMatch()) {
                return true;
            }
        }
        return false;
    }

private:
    QList<QRegularExpression> m_expressions;
};

// Name order without regard to case, as a file manager lists; the bytes decide between names
// that show alike.
bool NameOrder(const FolderEntry& a, const FolderEntry& b) {
    const int shown = TextOfBytes(a.Name).compare(TextOfBytes(b.Name), Qt::CaseInsensitive);
    return shown != 0 ? shown < 0 : a.Name < b.Name;
}

void CollectFolder(const std::string& folder, const TNameMatch& match,
                   std::vector<std::string>& files, int& passedOver) {
    std::vector<FolderEntry> entries = ListFolder(folder);
    std::sort(entries.begin(), entries.end(), NameOrder);
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (const FolderEntry& entry : entries) {
        if (entry.Name.starts_with('.') || entry.Kind != PathKind::File) {
            continue;
        }
        if (match.Matches(TextOfBytes(entry.Name))) {
            files.push_back(prefix + entry.Name);
        } else {
            ++passedOver;
        }
    }
    for (const FolderEntry& entry : entries) {
        if (!entry.Name.starts_with('.') && entry.Kind == PathKind::Folder && !entry.Link) {
            CollectFolder(prefix + entry.Name, match, files, passedOver);
        }
    }
}

} // namespace

QStringList FilterPatterns(const QString& filter) {
    QStringList patterns;
    const QStringList parts = filter.split('|');
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString& pattern : parts[i].split(';', Qt::SkipEmptyParts)) {
            if (!patterns.contains(pattern)) {
                patterns.append(pattern);
            }
        }
    }
    return patterns;
}

std::vector<std::string> CollectDroppedFiles(const std::vector<std::string>& droppedPaths,
                                             const QString& filter, int* passedOver) {
    const TNameMatch match(FilterPatterns(filter));
    std::vector<std::string> files;
    int passed = 0;
    for (const std::string& path : droppedPaths) {
        const PathKind kind = KindOf(path);
        if (kind == PathKind::Folder) {
            CollectFolder(path, match, files, passed);
        } else if (kind == PathKind::File &&
                   match.Matches(TextOfBytes(SplitQueuedPath(path).File))) {
            files.push_back(path);
        } else {
            ++passed;
        }
    }
    if (passedOver != nullptr) {
        *passedOver = passed;
    }
    return files;
}
