/*
 * Holds the out-of-line parts of the test doubles. Each records its arguments in public vectors
 * before answering from a queue the test filled, front first. FakeRegistry hands out key objects
 * that work directly on its Keys map, so a test can read back any write. FakeJpeg and
 * FakeSkinEngine do touch the file system: the first decodes with Qt, and the second reads a skin
 * file only when it exists.
 */
#include "platform/doubles/FakePlatform.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/SkinFile.h"

#include <QFileInfo>

namespace {

// Swapping moves the front answer out before pop_front destroys the slot. An empty queue and a
// queued nullopt both answer nullopt, which callers take as "cancelled".
template <class T> std::optional<T> TakeFront(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) {
        return std::nullopt;
    }
    std::optional<T> answer;
    answer.swap(answers.front());
    answers.pop_front();
    return answer;
}

// The key holds a reference into FakeRegistry::Keys, so it must not outlive that registry.
// Inserting other keys into the outer std::map does not invalidate the reference.
class FakeRegistryKey final : public RegistryKey {
public:
    explicit FakeRegistryKey(std::map<std::string, FakeRegistry::Value>& values)
        : m_values(values) {}

    std::string ReadString(const std::string& name) override {
        const auto found = m_values.find(name);
        // A name that was never written reads as an empty string rather than raising; only a
        // stored non-string value raises.
        if (found == m_values.end()) {
            return {};
        }
        if (!found->second.IsString) {
            throw AppError("Invalid data type for '" + name + "'");
        }
        return found->second.Text;
    }

    void WriteString(const std::string& name, const std::string& value) override {
        // Every write stores a string value, replacing any non-string value that was there before.
        m_values[name] = {true, value};
    }

private:
    std::map<std::string, FakeRegistry::Value>& m_values;
};

} // namespace

// Failing is checked first, so even a key that already exists fails to open. A missing key is
// created, empty, only when create is set.
std::unique_ptr<RegistryKey> FakeRegistry::OpenKey(const std::string& path, bool create) {
    if (Failing) {
        throw AppError("Failed to create key " + path);
    }
    auto found = Keys.find(path);
    if (found == Keys.end()) {
        if (!create) {
            throw AppError("Failed to open key " + path);
        }
        found = Keys.emplace(path, std::map<std::string, Value>{}).first;
    }
    return std::make_unique<FakeRegistryKey>(found->second);
}

std::optional<std::vector<std::string>> FakeDialogs::OpenFiles(QWidget*, const QString& filter) {
    Filters.push_back(filter);
    // The folder is recorded before the answer moves it, so FilesFolders holds the folder each
    // dialog started in.
    FilesFolders.push_back(FilesFolderNow);
    auto chosen = TakeFront(NextFiles);
    if (chosen && !chosen->empty()) {
        // For "/music/a.mp3" the folder becomes "/music". A cancelled answer or an empty list
        // leaves the folder as it was.
        FilesFolderNow = chosen->front().substr(0, chosen->front().rfind('/'));
    }
    return chosen;
}

std::optional<QColor> FakeDialogs::ChooseColor(QWidget*, const QColor& initial) {
    ColorInitials.push_back(initial);
    return TakeFront(NextColors);
}

std::optional<std::string> FakeDialogs::BrowseFolder(QWidget*, const QString& title,
                                                     const QString& initialFolder) {
    FolderTitles.push_back(title);
    FolderInitials.push_back(initialFolder);
    return TakeFront(NextFolders);
}

std::optional<std::string> FakeDialogs::SaveFile(QWidget*, const QString& title, const QString&,
                                                 const QString&) {
    SaveTitles.push_back(title);
    return TakeFront(NextSaveNames);
}

void FakeDialogs::ShowMessage(QWidget*, const QString& text) {
    Messages.push_back(text);
}

bool FakeDialogs::Ask(QWidget*, const QString& question) {
    Questions.push_back(question);
    // With no queued answer the question is answered no, matching a box closed without an answer.
    if (NextAnswers.empty()) {
        return false;
    }
    const bool answer = NextAnswers.front();
    NextAnswers.pop_front();
    return answer;
}

QImage FakeJpeg::Decode(const std::string& path) {
    // A listed failure raises before the path is recorded, so Decoded holds only the paths
    // actually decoded.
    const auto failure = Failures.find(path);
    if (failure != Failures.end()) {
        throw AppError(failure->second);
    }
    Decoded.push_back(path);
    QImage image(TextOfBytes(path));
    if (image.isNull()) {
        throw CannotOpenFileError(path, "No such file or directory");
    }
    return image;
}

int FakeRandom::Next(int range) {
    Ranges.push_back(range);
    if (Script.empty()) {
        return 0;
    }
    const int value = Script.front();
    Script.pop_front();
    // With Script {7} and range 5 the answer is 2; once the script runs out, every call answers 0.
    return value % range;
}

void FakeSkinEngine::SetSkinFile(const std::string& path) {
    SkinFiles.push_back(path);
    // A missing file is still recorded in SkinFiles but leaves LoadedFile and the skin unchanged.
    if (!QFileInfo::exists(TextOfBytes(path))) {
        return;
    }
    // If ReadSkinFile raises, the assignment below is skipped, so LoadedFile keeps the previous
    // skin.
    ReadSkinFile(path);
    LoadedFile = path;
}

void FakeSkinEngine::SetActive(bool active) {
    IsActive = active;
    ActiveChanges.push_back(active);
}
