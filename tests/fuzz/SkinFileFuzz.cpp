// A skin file of any bytes reads or raises AppError; a sheet read is one the windows take.

#include "FuzzFile.h"
#include "platform/AppError.h"
#include "platform/SkinFile.h"

#include <QApplication>
#include <QPushButton>

// The QApplication is made once, on the first input, and never deleted; argc and argv are static
// because QApplication keeps references to them for its whole life.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_skin_file";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The offscreen platform lets Qt run without a display, and it must be set before the
        // application is constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    // One button is styled by every input, and its sheet is reset after each input so no style
    // carries over into the next.
    static QPushButton button("OK");
    Q_UNUSED(app);

    const std::string path = WriteFuzzFile("skin.ssk", data, size);
    try {
        const SkinSheet sheet = ReadSkinFile(path);
        if (!sheet.StyleSheet.contains("Velmora skin:")) {
            FuzzFailure("a sheet without its header was taken");
        }
        button.setStyleSheet(sheet.StyleSheet);
        // ensurePolished applies the sheet now, so a sheet Qt cannot handle is met here and not at
        // a later paint.
        button.ensurePolished();
        button.setStyleSheet(QString());
    } catch (const AppError&) {
    }
    return 0;
}
