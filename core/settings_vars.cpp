/*
 * Defines the option globals with their start values. SetDefaultSettings writes those same values
 * again to every option but LanguageName, so the two lists have to be kept alike.
 */
#include "core/settings_vars.h"

namespace core {

std::string LanguageName = "english";
std::int8_t SaveResults = 1;
std::int8_t KeepBaseUrl = 0;
std::int8_t CheckOutsideBase = 0;
std::int64_t MaxDepth = 0;
std::int8_t MinWordsActive = 1;
std::int64_t MinWordsIndex = 3;
std::int8_t SaveImages = 1;
std::int8_t KeepExternalImages = 0;
std::int8_t KeepUrls = 1;
std::int8_t ExportExcel = 1;
std::int8_t Method = 1;
std::string BlogType = "WP";

void SetDefaultSettings()
{
    KeepBaseUrl = 0;
    CheckOutsideBase = 0;
    MaxDepth = 0;
    SaveImages = 1;
    KeepExternalImages = 0;
    KeepUrls = 1;
    SaveResults = 1;
    MinWordsActive = 1;
    MinWordsIndex = 3;
    Method = 1;
    BlogType = "WP";
    ExportExcel = 1;
}

} // namespace core
