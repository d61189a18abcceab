#pragma once
// The three functions of the report library. Each takes zero-terminated
// UTF-16 texts that the caller keeps, copies them at entry, runs on the
// caller's thread inside the host's QApplication and returns nothing.
// Calls must not overlap; one that does is refused.
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#ifdef __cplusplus
#define KESTREPORT_NOEXCEPT noexcept
#else
#define KESTREPORT_NOEXCEPT
#endif

#if defined(KESTREPORT_BUILDING)
#define KESTREPORT_API __attribute__((visibility("default")))
#else
#define KESTREPORT_API
#endif

// Fills the report and shows the preview; returns when it is closed.
// fields and content may be null.
KESTREPORT_API void ReportPreview(const char16_t* definitionPath, const char16_t* fields,
                                  const char16_t* contentPath) KESTREPORT_NOEXCEPT;
// Fills the report and prints it at once on the default printer.
KESTREPORT_API void ReportPrint(const char16_t* definitionPath, const char16_t* fields,
                                const char16_t* contentPath) KESTREPORT_NOEXCEPT;
// Opens the designer modally on the definition.
KESTREPORT_API void DesignReport(const char16_t* definitionPath) KESTREPORT_NOEXCEPT;

#ifdef __cplusplus
}
#endif
