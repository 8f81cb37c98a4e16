#pragma once
// The options of the main window, one global each. Read and written by the settings file,
// shown by ApplySettingsToGadgets, changed by the main loop's dispatch and copied into the
// crawl job by the Start handler. Byte options hold 1 (on) or 0; a value read from the
// settings file may hold any signed 8-bit value.
#include <cstdint>
#include <string>

namespace core {

extern std::string LanguageName;       // IDIOMA; "english" until the settings say otherwise
extern std::int8_t SaveResults;        // GRABAR_RESULTADOS, check box 27
extern std::int8_t KeepBaseUrl;        // MANTENER_URL_BASE, check box 6
extern std::int8_t CheckOutsideBase;   // CHECK_OUTSIDE_URL_BASE, check box 7
extern std::int64_t MaxDepth;          // NIVEL_PROFUNDIDAD_MAXIMA, spin field 9 (0 = no limit)
extern std::int8_t MinWordsActive;     // MIN_NUM_PALABRAS_ACTIVO, check box 28
extern std::int64_t MinWordsIndex;     // MIN_NUM_PALABRAS_SELECCIONADAS, combo box 29 index
extern std::int8_t SaveImages;         // GRABAR_IMAGENES, check box 30
extern std::int8_t KeepExternalImages; // GRABAR_IMAGENES_MANTENER_EXTERNAS, check box 31
extern std::int8_t KeepUrls;           // GRABAR_URLS, check box 34
extern std::int8_t ExportExcel;        // EXPORTAR_EXCEL, check box 44
extern std::int8_t Method;             // METODO, options 32 (1) and 33 (2)
extern std::string BlogType;           // TIPO_BLOG, options 35 ("WP") and 36 ("DESCONOCIDO")

// The defaults that InitMainWindow gives every option but LanguageName before the settings
// file is read in full.
void SetDefaultSettings();

} // namespace core
