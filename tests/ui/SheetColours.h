/*
 * Parses a Qt style sheet into a map keyed by selector and property, and turns colour values into
 * opaque colours so tests can compare shipped skins. The constructor strips comments, then splits
 * each rule's selector list on commas. It stores every declaration under each selector. Colours is
 * static and works on a value read back with Value. ShippedSheet loads a shipped skin file by name
 * from the source data folder.
 */
#pragma once

#include "BuildConfig.h"
#include "platform/SkinFile.h"

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A style sheet's rules, looked up by one selector of a rule's selector list as written.
class SheetColours {
public:
    explicit SheetColours(QString sheet) {
        // Comments go first so braces or semicolons inside them cannot split rules; the non-greedy
        // match ends each comment at its first closing mark.
        sheet.remove(
            QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
        // A rule is brace-free text followed by one brace block; nested braces are not handled.
        static const QRegularExpression rule(R"(([^{}]+)\{([^}]*)\})");
        for (auto match = rule.globalMatch(sheet); match.hasNext();) {
            const auto found = match.next();
            std::map<QString, QString> declarations;
            for (const QString& declaration : found.captured(2).split(';')) {
                const qsizetype colon = declaration.indexOf(':');
                // colon > 0 drops empty pieces, such as the one after a trailing semicolon, and
                // pieces with no property name.
                if (colon > 0) {
                    declarations[declaration.left(colon).trimmed()] =
                        declaration.mid(colon + 1).trimmed();
                }
            }
            for (const QString& selector : found.captured(1).split(',')) {
                for (const auto& [property, value] : declarations) {
                    // Selectors are simplified so extra spaces or line breaks still match; a later
                    // rule for the same selector and property overwrites an earlier one.
                    m_values[{selector.simplified(), property}] = value;
                }
            }
        }
    }

    bool Has(const QString& selector, const QString& property) const {
        return m_values.count({selector, property}) > 0;
    }
    QString Value(const QString& selector, const QString& property) const {
        const auto found = m_values.find({selector, property});
        return found == m_values.end() ? QString() : found->second;
    }

    // Every colour of a value (one colour, or each stop of a gradient), those with alpha laid
    // over the colour beneath; nothing for a transparent value.
    static std::vector<QColor> Colours(const QString& value, const QColor& beneath) {
        // Matches hex colours of 3 to 8 digits, rgb() and rgba() calls, and the words white and
        // black; other colour names are not seen.
        static const QRegularExpression colour(
            R"(#[0-9a-fA-F]{3,8}\b|rgba?\([^)]*\)|\b(white|black)\b)");
        std::vector<QColor> colours;
        for (auto match = colour.globalMatch(value); match.hasNext();) {
            const QString token = match.next().captured(0);
            QColor parsed;
            if (token.startsWith("rgb")) {
                const QStringList parts =
                    token.mid(token.indexOf('(') + 1).chopped(1).split(',', Qt::SkipEmptyParts);
                // Missing parts read as 0, and a fourth part is taken as an integer alpha on the 0
                // to 255 scale.
                parsed = QColor(parts.value(0).toInt(), parts.value(1).toInt(),
                                parts.value(2).toInt(), parts.size() > 3 ? parts[3].toInt() : 255);
            } else {
                parsed = QColor(token);
            }
            const double alpha = parsed.alphaF();
            // Lays the colour over beneath: rgba(255,0,0,128) over white has alpha 128/255, about
            // 0.502, giving red 255 and green and blue round(255 times 0.498), which is 127.
            colours.emplace_back(qRound(parsed.red() * alpha + beneath.red() * (1 - alpha)),
                                 qRound(parsed.green() * alpha + beneath.green() * (1 - alpha)),
                                 qRound(parsed.blue() * alpha + beneath.blue() * (1 - alpha)));
        }
        return colours;
    }

private:
    std::map<std::pair<QString, QString>, QString> m_values;
};

// Every skin the program ships, and each one's sheet.
inline const char* const ShippedSkinNames[] = {
    "1",      "Longhorn", "MacOS", "MP10", "MSN",         "RealOne", "OneOrange", "SportsOrange",
    "XPBlue", "XPOrange", "Mint",  "Dark", "HighContrast"};

inline std::string SkinTestName(const testing::TestParamInfo<const char*>& info) {
    // The skin named "1" appears as One in test names.
    return std::string(info.param) == "1" ? std::string("One") : std::string(info.param);
}

inline SheetColours ShippedSheet(const char* name) {
    return SheetColours(
        ReadSkinFile(std::string(SourceDataFolder) + "skins/" + name + ".ssk").StyleSheet);
}
