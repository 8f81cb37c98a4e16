// Compiled with the include path of one folder of the program, to see whether this header can
// be reached from there (see CMakeLists.txt).
#define PCRE2_CODE_UNIT_WIDTH 8 // pcre2.h wants it before anything else
#include QUORVANE_PROBE_HEADER
