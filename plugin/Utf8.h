#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** True when the string's bytes are valid UTF-8, which the text library relies on everywhere. */
bool isValidUtf8 (const juce::String& text);

/** True when the bytes up to `size` or a zero byte are valid UTF-8: no stray or missing
    continuation byte, no overlong form, no surrogate, nothing beyond U+10FFFF. The text library's
    own check lets overlong forms pass, which its string constructor then measures shorter than it
    copies them (an overlong zero measures as the end): a heap overflow.
*/
bool isValidUtf8 (const char* bytes, size_t size);
