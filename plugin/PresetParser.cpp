/*
 * Reads and writes presets and pack descriptions as plist XML: a root whose first element child is
 * a dictionary of key elements, each followed by its value element. `readPreset` starts from a
 * copy of the default state and walks that dictionary, clamping numbers into their parameters'
 * ranges and turning names back into indices. `writePreset` does the reverse: categories first,
 * then the `onWriteDictionary` hook's entries, then one key and value per state child.
 * `readPackInfo` and `readPresetCategories` use the same walk, and every number is parsed and
 * printed in the classic locale so that files do not depend on the user's decimal separator.
 */
#include "plugin/PresetParser.h"

#include "engine/ModulationDestinationList.h"
#include "engine/ParameterList.h"
#include "plugin/NameCase.h"

#include <cmath>
#include <functional>
#include <locale>
#include <optional>
#include <sstream>

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
// The key written before the category array and the only one `readPresetCategories` looks for.
const juce::String categoriesKey { "Categories" };

/** The first child that is an element, not a text node. */
const juce::XmlElement* firstChildElement (const juce::XmlElement& element)
{
    // Text nodes between the root and the dictionary are skipped, so whitespace before the
    // dictionary does not hide it.
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            return child;

    return nullptr;
}

/** The text of an element's first child node; empty when it has none. */
juce::String elementText (const juce::XmlElement& element)
{
    // For `<string>abc</string>` this is the text node "abc"; an empty `<string/>` has no child
    // and reads as empty.
    if (auto* first = element.getFirstChildElement())
        return first->getText();

    return {};
}

std::optional<double> parseFiniteNumber (const juce::String& text)
{
    // Surrounding whitespace is dropped first, so " 0.5 " parses while an all-space text counts as
    // no number.
    const auto trimmed = text.trim().toStdString();

    if (trimmed.empty())
        return std::nullopt;

    std::istringstream in (trimmed);
    // Without the classic locale a global locale using commas could misread "0.5".
    in.imbue (std::locale::classic());
    double value = 0.0;
    in >> value;

    // The whole text must be the number; "nan", "inf" and out-of-range numbers fail here.
    if (in.fail() || ! in.eof() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

/** General notation with 6 significant digits, as a standard stream writes a float. */
juce::String formatNumber (double value)
{
    // Casting to float before printing means 0.1 prints as "0.1" and 1234567 prints as
    // "1.23457e+06", so values keep only six significant digits.
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << static_cast<float> (value);
    return out.str();
}

/** Walks the elements of the plist's top dictionary in order, handing each one to `visit` with
    the text of the last key element up to it (a key element comes with its own text). A value
    element that follows another value element applies to the same key. Stops when `visit`
    returns false; a document without a dictionary has nothing to walk.
*/
void walkDictionary (const juce::XmlElement* document,
                     const std::function<bool (const juce::String& key, const juce::XmlElement& element)>& visit)
{
    // Whatever tag the root's first element child has, its children are walked; only
    // `isPresetDocument` checks for "dict".
    const auto* dictionary = document != nullptr ? firstChildElement (*document) : nullptr;

    if (dictionary == nullptr)
        return;

    juce::String key;

    for (auto* element : dictionary->getChildIterator())
    {
        // The key is taken before `visit` runs, so a key element is visited with its own text, and
        // value elements before any key get an empty key.
        if (element->getTagName() == "key")
            key = elementText (*element);

        if (! visit (key, *element))
            return;
    }
}

Parameter* findParameter (ParameterList& parameters, const juce::String& name)
{
    // A linear search by exact, case-sensitive name; the first parameter of that name wins.
    for (auto* parameter : parameters.parametersInOrder)
        if (name == parameter->name.c_str())
            return parameter;

    return nullptr;
}

juce::ValueTree findStateChild (juce::ValueTree& state, const juce::String& id)
{
    // Yields an invalid tree when no child has that id, which the readers check before setting
    // anything.
    return state.getChildWithProperty (idProperty, id);
}

juce::XmlElement* addTextElement (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    auto* element = parent.createNewChildElement (tag);

    // An empty text gives an element without a text node, which `readPreset` skips for strings and
    // `elementText` reads back as empty.
    if (text.isNotEmpty())
        element->addTextElement (text);

    return element;
}

int clampedIndex (const Parameter& parameter, double value)
{
    const auto lowest = static_cast<int> (parameter.minValue);
    const auto highest = static_cast<int> (parameter.maxValue);
    // Truncates toward zero, then clamps; `jmax` keeps the range from inverting when the maximum
    // lies below the minimum. With a range of 0 to 3, a value of 4.7 truncates to 4 and clamps to
    // 3.
    return juce::jlimit (lowest, juce::jmax (lowest, highest), static_cast<int> (value));
}

/** A number stored under `key`: taken when finite, clamped into its parameter's range. */
void readNumber (juce::ValueTree& state, ParameterList& parameters, const juce::String& key, const juce::String& text)
{
    auto child = findStateChild (state, key);
    const auto number = parseFiniteNumber (text);

    // A key the state has no child for, or a text that is not a finite number, leaves the default
    // in place.
    if (! child.isValid() || ! number.has_value())
        return;

    auto value = *number;

    // A key with a state child but no parameter keeps its number unclamped; with a range of 0 to
    // 1, "1.5" stores 1.0.
    if (auto* parameter = findParameter (parameters, key))
        value =
            juce::jlimit (static_cast<double> (parameter->minValue), static_cast<double> (parameter->maxValue), value);

    child.setProperty (valueProperty, value, nullptr);
}

/** A text stored under `key`, for a modulation destination or a parameter stored as text: the
    index it names, read as a text typed for the parameter is (its name or, for a sync rate, its
    ratio); nothing else.
*/
void readText (juce::ValueTree& state, ParameterList& parameters, const juce::String& key, const juce::String& text)
{
    auto* parameter = findParameter (parameters, key);

    // Other parameters ignore string values, so a text in place of a number cannot change them.
    if (parameter == nullptr ||
        (parameter->modulationDestinations == nullptr && (parameter->flags & ParameterFlags::storedAsText) == 0))
        return;

    const auto index = parameter->getValueForText (text.toStdString());
    auto child = findStateChild (state, key);

    if (index.has_value() && child.isValid())
        child.setProperty (valueProperty, static_cast<double> (*index), nullptr);
}
} // namespace

//==============================================================================
PresetParseResult PresetParser::readPreset (juce::ValueTree defaultState, const juce::XmlElement* document,
                                            ParameterList& parameters)
{
    PresetParseResult result;
    // Working on a copy leaves the caller's default state untouched; every key the file lacks
    // keeps its default.
    result.state = defaultState.createCopy();

    walkDictionary (document,
                    [&] (const juce::String& key, const juce::XmlElement& element)
                    {
                        const auto tag = element.getTagName();

                        if (tag == "real" || tag == "integer")
                            readNumber (result.state, parameters, key, elementText (element));
                        else if (tag == "string" && element.getFirstChildElement() != nullptr)
                        {
                            const auto text = elementText (element);

                            // Keys listed in `verbatimKeys` keep their raw text as well as being
                            // read as a parameter text below.
                            if (std::find (verbatimKeys.begin(), verbatimKeys.end(), key) != verbatimKeys.end())
                                result.verbatimValues[key] = text;

                            readText (result.state, parameters, key, text);
                        }

                        // Never stops early; a key seen twice is applied twice, the later value
                        // winning.
                        return true;
                    });

    return result;
}

std::unique_ptr<juce::XmlElement> PresetParser::writePreset (juce::ValueTree state, ParameterList& parameters,
                                                             std::vector<juce::String> categories)
{
    auto root = std::make_unique<juce::XmlElement> ("plist");
    root->setAttribute ("version", "1.0");
    auto dictionary = std::make_unique<juce::XmlElement> ("dict");

    // No categories means no Categories key at all, and categories are stored lower-cased.
    if (! categories.empty())
    {
        addTextElement (*dictionary, "key", categoriesKey);
        auto* array = dictionary->createNewChildElement ("array");

        for (const auto& category : categories)
            addTextElement (*array, "string", NameCase::toLowerCase (category));
    }

    // Entries added by the hook land after the categories and before the parameter values.
    onWriteDictionary (*dictionary);

    // Every state child is written, also those without a parameter, which fall through to a
    // number.
    for (const auto& child : state)
    {
        const auto key = child.getProperty (idProperty).toString();
        const auto value = static_cast<double> (child.getProperty (valueProperty));
        auto* parameter = findParameter (parameters, key);

        addTextElement (*dictionary, "key", key);

        // A modulation destination is written by its entry's name; an index outside the list falls
        // through to a number.
        if (parameter != nullptr && parameter->modulationDestinations != nullptr)
        {
            const auto& entries = parameter->modulationDestinations->entries;
            const auto index = static_cast<int> (value);

            // An index outside the list cannot be named; its number still reads back.
            if (index >= 0 && static_cast<size_t> (index) < entries.size())
            {
                addTextElement (*dictionary, "string", juce::String (entries[(size_t) index].name));
                continue;
            }
        }
        else if (parameter != nullptr && (parameter->flags & ParameterFlags::storedAsText) != 0)
        {
            // Clamped first so that `getText` only sees an index inside the parameter's range.
            const auto index = clampedIndex (*parameter, value);
            addTextElement (*dictionary, "string", juce::String (parameter->getText (static_cast<float> (index))));
            continue;
        }

        addTextElement (*dictionary, "real", formatNumber (value));
    }

    root->addChildElement (dictionary.release());
    return root;
}

void PresetParser::onWriteDictionary (juce::XmlElement&) {}

void PresetParser::onSaveState (juce::ValueTree) {}

void PresetParser::onLoadState (const juce::XmlElement&) {}

PresetPackInfo PresetParser::readPackInfo (const juce::XmlElement* document)
{
    PresetPackInfo info;
    // Every pack read here is given the pack folder type.
    info.folderType = PresetFolderType::packFolder;

    // A desktop description wins whichever order the keys come in: a plain description before it
    // is overwritten, and one after it is ignored.
    bool tookDesktopDescription = false;

    walkDictionary (document,
                    [&] (const juce::String& key, const juce::XmlElement& element)
                    {
                        const auto tag = element.getTagName();

                        // The key element alone marks the pack; the value that follows is not
                        // looked at.
                        if (tag == "key" && key == "QuorinPack")
                            info.isMakerPack = true;

                        // Only string values carry the remaining fields; other value types are
                        // passed over.
                        if (tag != "string")
                            return true;

                        const auto text = elementText (element);

                        if (key == "PackName")
                        {
                            info.packName = text;
                        }
                        else if (key == "PackDescription_desktop")
                        {
                            info.description = text;
                            tookDesktopDescription = true;
                        }
                        else if (key == "PackDescription" && ! tookDesktopDescription)
                        {
                            info.description = text;
                        }
                        else if (key == "WebURL")
                        {
                            info.webURL = juce::URL (text);
                        }
                        else if (key == "PackageURL")
                        {
                            info.packageURL = juce::URL (text);
                        }

                        return true;
                    });

    return info;
}

bool isPresetDocument (const juce::XmlElement* document)
{
    const auto* dictionary = document != nullptr ? firstChildElement (*document) : nullptr;
    // Only the first element child is checked; the root's own tag is not.
    return dictionary != nullptr && dictionary->hasTagName ("dict");
}

std::vector<juce::String> readPresetCategories (const juce::XmlElement* document)
{
    std::vector<juce::String> categories;

    walkDictionary (document,
                    [&] (const juce::String& key, const juce::XmlElement& element)
                    {
                        // Only an array following the Categories key is read; a string under that
                        // key is ignored.
                        if (element.getTagName() != "array" || key != categoriesKey)
                            return true;

                        // Any element with a text node counts as a category, whatever its tag;
                        // empty items are skipped.
                        for (auto* item : element.getChildIterator())
                            if (! item->isTextElement() && item->getFirstChildElement() != nullptr)
                                categories.push_back (NameCase::toLowerCase (elementText (*item)));

                        // Stops at the first category array, so a later one in the same file is
                        // never read.
                        return false;
                    });

    return categories;
}
