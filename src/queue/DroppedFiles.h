#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Every pattern of an add-dialog filter ("label|patterns|label|patterns", patterns split by
// ";"): the names the dialog could offer under any of its choices.
QStringList FilterPatterns(const QString& filter);

// What a drop queues, in order: each dropped file whose name matches one of the filter's
// patterns, and for each dropped folder the matching files under it, a folder's files in name
// order before its subfolders in name order. Hidden entries and linked folders are passed over.
// Paths are bytes: names that are not UTF-8 are found and kept exactly. passedOver, when given,
// counts the files the filter turned away and dropped paths that are no file or folder.
std::vector<std::string> CollectDroppedFiles(const std::vector<std::string>& droppedPaths,
                                             const QString& filter, int* passedOver = nullptr);
