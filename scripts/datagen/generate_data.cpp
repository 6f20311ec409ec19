// Draws the pictures, icons and sound that lie beside the executable.
// Usage: velmora_datagen <data folder>

#include "Chime.h"
#include "Emblem.h"
#include "FaceIcons.h"
#include "FacePictures.h"
#include "ToolIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTextStream>

#include <cstdlib>

namespace {

// 96 dpi, so the files carry the same resolution on every machine.
constexpr int DotsPerMeter = 3780;

[[noreturn]] void fail(const QString& message) {
    QTextStream(stderr) << "velmora_datagen: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

void makeFolder(const QDir& root, const QString& name) {
    if (!root.mkpath(name))
        fail(QStringLiteral("cannot create %1").arg(root.filePath(name)));
}

void saveImage(QImage image, const QString& path, const QByteArray& format) {
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    QImageWriter writer(path, format);
    if (format == "jpg") {
        // Baseline at good quality: any JPEG reader takes it.
        writer.setQuality(90);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
    }
    if (!writer.write(image))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

void writeFacePictures(const QDir& root) {
    makeFolder(root, QStringLiteral("face"));
    for (int pane = 1; pane <= FacePaneCount; ++pane) {
        saveImage(facePicture(pane, Mood::Relieved),
                  root.filePath(QStringLiteral("face/%1a.jpg").arg(pane)), "jpg");
        saveImage(facePicture(pane, Mood::Worried),
                  root.filePath(QStringLiteral("face/%1b.jpg").arg(pane)), "jpg");
    }
}

void writeFaceIcons(const QDir& root) {
    makeFolder(root, QStringLiteral("SystemIco"));
    for (int i = 0; i < FaceIconCount; ++i)
        saveImage(faceIcon(i), root.filePath(QStringLiteral("SystemIco/%1.ico").arg(i)), "ico");
}

void writeIconList(const QDir& root, const QString& folder, const QList<ToolIcon>& icons,
                   int size) {
    makeFolder(root, folder);
    for (qsizetype i = 0; i < icons.size(); ++i)
        saveImage(toolIcon(icons[i], size),
                  root.filePath(QStringLiteral("%1/%2.png").arg(folder).arg(i)), "png");
}

void writeChime(const QDir& root) {
    const QString path = root.filePath(QStringLiteral("OK.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(chimeWave()) < 0 || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

int main(int argc, char* argv[]) {
    // Raster painting and image files need no window system.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        fail(QStringLiteral("usage: velmora_datagen <data folder>"));
    const QDir root(args[1]);
    if (!root.exists())
        fail(QStringLiteral("no such folder: %1").arg(args[1]));

    writeFacePictures(root);
    saveImage(playerEmblem(), root.filePath(QStringLiteral("ImageCenter.png")), "png");
    writeFaceIcons(root);
    writeIconList(root, QStringLiteral("IcoList"), smallIconList(), SmallIconSize);
    writeIconList(root, QStringLiteral("BigIcoList"), bigIconList(), BigIconSize);
    writeChime(root);
    return EXIT_SUCCESS;
}
