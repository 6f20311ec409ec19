/*
 * Checks how a sound name is resolved. A relative name is looked up against the current folder at
 * the moment of the call and gives its canonical full path, while an absolute name comes back as
 * given. A missing name, a folder and an empty string all give an empty result. The old current
 * folder is restored before any expectation.
 */
#include "platform/gui/QtSound.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QtSound, ResolvesNamesAgainstTheCurrentDirectoryOfTheMoment) {
    QTemporaryDir first;
    QTemporaryDir second;
    QFile sound(first.filePath("OK.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();
    ASSERT_TRUE(QDir(first.path()).mkdir("folder.wav"));
    const QString previous = QDir::currentPath();

    ASSERT_TRUE(QDir::setCurrent(first.path()));
    const QString found = QtSound::Resolve("OK.wav");
    const QString absolute = QtSound::Resolve(first.filePath("OK.wav").toStdString());
    const QString missing = QtSound::Resolve("Missing.wav");
    const QString folder = QtSound::Resolve("folder.wav");
    ASSERT_TRUE(QDir::setCurrent(second.path()));
    // The same name fails from the second folder, so the result is not kept from an earlier call.
    const QString elsewhere = QtSound::Resolve("OK.wav");
    QDir::setCurrent(previous);

    const QString expected = QDir(first.path()).canonicalPath() + "/OK.wav";
    EXPECT_EQ(found, expected);
    EXPECT_EQ(absolute, first.filePath("OK.wav"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(elsewhere.isEmpty());
    EXPECT_TRUE(QtSound::Resolve("").isEmpty());
}

} // namespace
