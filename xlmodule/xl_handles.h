#pragma once
/* The module's handles, opaque to the program; 0 stands for none. Kept apart from the
 * functions (xl_api.h) so that the program, which calls them only by name, never sees them. */

typedef struct XlBook* BookHandle;
typedef struct XlSheet* SheetHandle;
typedef struct XlFormat* FormatHandle;
