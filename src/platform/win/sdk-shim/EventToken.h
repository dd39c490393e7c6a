// WebView2.h includes "EventToken.h" as the Windows SDK spells it; MinGW-w64
// ships the same header as eventtoken.h, and file names here are case-sensitive.
#pragma once
#include <eventtoken.h>
