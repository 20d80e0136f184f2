#pragma once

// Noto Sans Arabic stands in for Tahoma, which the screens are designed in:
// fontconfig alone would map Tahoma to a face with no Persian letters.
namespace Fonts {
void setupPersian();
}
