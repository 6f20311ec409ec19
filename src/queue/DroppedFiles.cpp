#include "queue/DroppedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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

void CollectFolder(const QString& folder, const TNameMatch& match, QStringList& files) {
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (match.Matches(file.fileName())) {
            files.append(file.filePath());
        }
    }
    for (const QFileInfo& sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (!sub.isSymLink()) {
            CollectFolder(sub.filePath(), match, files);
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

QStringList CollectDroppedFiles(const QStringList& droppedPaths, const QString& filter) {
    const TNameMatch match(FilterPatterns(filter));
    QStringList files;
    for (const QString& path : droppedPaths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            CollectFolder(info.absoluteFilePath(), match, files);
        } else if (info.isFile() && match.Matches(info.fileName())) {
            files.append(info.absoluteFilePath());
        }
    }
    return files;
}
