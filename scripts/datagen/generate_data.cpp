// Draws the pictures, icons and sound that lie beside the executable.
// Usage: velmora_datagen <data folder> [<icon theme folder>]

#include "AboutPicture.h"
#include "AppIcon.h"
#include "BuildConfig.h"
#include "Chime.h"
#include "Emblem.h"
#include "FaceIcons.h"
#include "FacePictures.h"
#include "ResultIcons.h"
#include "SplashPictures.h"
#include "ToolIcons.h"
#include "ui/EditionRows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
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

// The fix run's row icons for verified, salvaged and failed files.
void writeResultIcons(const QDir& root) {
    makeFolder(root, QStringLiteral("ResultIco"));
    const QList<ResultIcon>& icons = resultIconList();
    for (qsizetype i = 0; i < icons.size(); ++i)
        saveImage(resultIcon(icons[i], SmallIconSize),
                  root.filePath(QStringLiteral("ResultIco/%1.png").arg(i)), "png");
}

// One picture per short name, titled as that short name's first edition.
void writeSplashPictures(const QDir& root) {
    makeFolder(root, QStringLiteral("Image"));
    QStringList written;
    for (int index = 0; index < EditionRowCount; ++index) {
        const TEditionRow& row = EditionRow(index);
        const QString shortName = QString::fromUtf8(row.ShortName);
        if (written.contains(shortName))
            continue;
        written << shortName;
        const SplashStyle style =
            shortName == QLatin1String(VelmoraShortName) ? SplashStyle::Disc : SplashStyle::Film;
        saveImage(splashPicture({shortName, QString::fromUtf8(row.BrandName),
                                 QString::fromUtf8(row.ProductTitle),
                                 QString::fromUtf8(row.CompanyName), style}),
                  root.filePath(QStringLiteral("Image/%1.jpg").arg(shortName)), "jpg");
    }
}

void writeChime(const QDir& root) {
    const QString path = root.filePath(QStringLiteral("OK.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(chimeWave()) < 0 || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

// The desktop entry's icon in an icon theme's layout: scalable plus two fixed sizes.
void writeAppIcons(const QDir& theme) {
    const QString name = QString::fromLatin1(AppId);
    makeFolder(theme, QStringLiteral("scalable/apps"));
    const QString svgPath = theme.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name));
    QFile svg(svgPath);
    if (!svg.open(QIODevice::WriteOnly) || svg.write(appIconSvg()) < 0 || !svg.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(svgPath, svg.errorString()));
    for (const int size : {48, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        makeFolder(theme, folder);
        saveImage(appIcon(size), theme.filePath(QStringLiteral("%1/%2.png").arg(folder, name)),
                  "png");
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Text needs the font database of a GUI application; the offscreen platform gives it
    // without a display.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3)
        fail(QStringLiteral("usage: velmora_datagen <data folder> [<icon theme folder>]"));
    const QDir root(args[1]);
    if (!root.exists())
        fail(QStringLiteral("no such folder: %1").arg(args[1]));

    writeFacePictures(root);
    saveImage(playerEmblem(), root.filePath(QStringLiteral("ImageCenter.png")), "png");
    writeFaceIcons(root);
    writeIconList(root, QStringLiteral("IcoList"), smallIconList(), SmallIconSize);
    writeIconList(root, QStringLiteral("BigIcoList"), bigIconList(), BigIconSize);
    writeResultIcons(root);
    writeChime(root);
    writeSplashPictures(root);
    saveImage(aboutPicture(), root.filePath(QStringLiteral("About.png")), "png");
    if (args.size() == 3)
        writeAppIcons(QDir(args[2]));
    return EXIT_SUCCESS;
}
