/*
 * Turns the option globals into the settings file and back. SettingsText writes thirteen KEY=value
 * lines in a fixed order with CR LF ends. LoadSettings reads the file, splits it with
 * SplitSettingsLines, trims each line, cuts it at its first "=" and hands the pair to
 * ApplySetting, which parses the value into the global of that key and ignores unknown keys. Keys
 * are compared exactly, letter case and spacing included.
 */
#include "core/settings_file.h"

#include "core/program_state.h"
#include "core/settings_vars.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
namespace {

std::string SettingsPath()
{
    return ProgramDir + "Quorvane.cfg";
}

std::int8_t LowByte(std::int64_t value)
{
    // Keeps the low 8 bits as a signed byte: 1 stays 1, 255 gives -1, 256 gives 0 and 300 gives
    // 44.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFF));
}

std::string SettingsText()
{
    // Byte options are written as decimal numbers such as "1" or "-1", the form ApplySetting reads
    // back.
    const auto byte = [](std::int8_t v) { return std::to_string(static_cast<int>(v)); };
    std::string text;
    const auto line = [&](std::string_view key, const std::string& value) {
        text.append(key).append("=").append(value).append("\r\n");
    };
    line("IDIOMA", LanguageName);
    line("GRABAR_RESULTADOS", byte(SaveResults));
    line("MANTENER_URL_BASE", byte(KeepBaseUrl));
    line("CHECK_OUTSIDE_URL_BASE", byte(CheckOutsideBase));
    line("NIVEL_PROFUNDIDAD_MAXIMA", std::to_string(MaxDepth));
    line("MIN_NUM_PALABRAS_ACTIVO", byte(MinWordsActive));
    line("MIN_NUM_PALABRAS_SELECCIONADAS", std::to_string(MinWordsIndex));
    line("GRABAR_IMAGENES", byte(SaveImages));
    line("GRABAR_IMAGENES_MANTENER_EXTERNAS", byte(KeepExternalImages));
    line("GRABAR_URLS", byte(KeepUrls));
    line("EXPORTAR_EXCEL", byte(ExportExcel));
    line("METODO", byte(Method));
    line("TIPO_BLOG", BlogType);
    return text;
}

// Lines end at LF, CR, CR LF or NUL; an empty file still has one (empty) line.
std::vector<std::string> SplitSettingsLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    // Starts true so that an empty file yields one empty line; it is false right after a break, so
    // a text ending in a line end adds no empty line: "a\r\n" gives just "a".
    bool pending = true; // a line has begun that is not yet stored
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == '\0') {
            lines.push_back(std::move(current));
            current.clear();
            // CR LF counts as one break, while LF CR counts as two and leaves an empty line
            // between them.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(std::move(current));
    return lines;
}

void ApplySetting(const std::string& key, const std::string& value)
{
    struct ByteKey {
        std::string_view key;
        std::int8_t* variable;
    };
    const ByteKey byteKeys[] = {
        {"GRABAR_RESULTADOS", &SaveResults},
        {"MANTENER_URL_BASE", &KeepBaseUrl},
        {"CHECK_OUTSIDE_URL_BASE", &CheckOutsideBase},
        {"MIN_NUM_PALABRAS_ACTIVO", &MinWordsActive},
        {"GRABAR_IMAGENES", &SaveImages},
        {"GRABAR_IMAGENES_MANTENER_EXTERNAS", &KeepExternalImages},
        {"GRABAR_URLS", &KeepUrls},
        {"EXPORTAR_EXCEL", &ExportExcel},
        {"METODO", &Method},
    };
    if (key == "IDIOMA") {
        // Any name but the two built-in ones becomes "english", so a full load only ever leaves a
        // built-in name here.
        LanguageName = platform::AsciiLower(value);
        if (LanguageName != "english" && LanguageName != "spanish")
            LanguageName = "english";
    } else if (key == "TIPO_BLOG") {
        BlogType = value;
    } else if (key == "NIVEL_PROFUNDIDAD_MAXIMA") {
        MaxDepth = platform::IntegerValue(value);
    } else if (key == "MIN_NUM_PALABRAS_SELECCIONADAS") {
        MinWordsIndex = platform::IntegerValue(value);
    } else {
        for (const ByteKey& entry : byteKeys) {
            if (key == entry.key) {
                *entry.variable = LowByte(platform::IntegerValue(value));
                break;
            }
        }
    }
}

} // namespace

bool SaveSettings()
{
    return platform::WriteFileAtomically(SettingsPath(), SettingsText());
}

void LoadSettings(int languageOnly)
{
    const std::optional<std::string> text = platform::ReadTextFile(SettingsPath(), platform::SmallTextFileLimit);
    if (!text)
        return;
    for (const std::string& raw : SplitSettingsLines(*text)) {
        const std::string_view line = platform::TrimSpaces(raw);
        const std::size_t equals = line.find('=');
        // A line without "=" serves as both key and value. The key keeps any spaces before the
        // "=", so "IDIOMA = spanish" has the key "IDIOMA " and matches no setting.
        const std::string key(equals == std::string_view::npos ? line : line.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? line
                                                                 : platform::TrimSpaces(line.substr(equals + 1)));
        if (languageOnly) {
            // Set before the key test on every line, so even an empty file, which still has one
            // line, sets "english"; here the value is neither lower-cased nor checked, unlike in
            // ApplySetting.
            LanguageName = "english";
            if (key == "IDIOMA") {
                LanguageName = value;
                return;
            }
        } else {
            ApplySetting(key, value);
        }
    }
}

} // namespace core
