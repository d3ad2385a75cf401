#pragma once

#include <juce_core/juce_core.h>

/** The product's name, version and built-in web addresses, in one place. Every address is on
    the maker's own domain and is opened only through `WebPages::open`.
*/
namespace ProductInfo
{
inline const juce::String title { "QUORIN Vantrel" };
inline const juce::String version { "1.4.0" };

inline const juce::String makerWebSite { "https://quorin.example/" };
/** The product page is this address followed by the product identifier. */
inline const juce::String productPageBase { "https://quorin.example/products/" };

inline const juce::String makerLinkCaption { "quorin.example" };
inline const juce::String versionLabelPrefix { "Version " };
inline const juce::String newVersionNotice { "NEW VERSION AVAILABLE" };
} // namespace ProductInfo
