#include "plugin/PresetParser.h"

#include "engine/ModulationDestinationList.h"
#include "engine/ParameterList.h"

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::String categoriesKey { "Categories" };

/** The first child that is an element, not a text node. */
const juce::XmlElement* firstChildElement (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            return child;

    return nullptr;
}

/** The text of an element's first child node; empty when it has none. */
juce::String elementText (const juce::XmlElement& element)
{
    if (auto* first = element.getFirstChildElement())
        return first->getText();

    return {};
}

std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();

    if (trimmed.empty())
        return std::nullopt;

    std::istringstream in (trimmed);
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
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << static_cast<float> (value);
    return out.str();
}

Parameter* findParameter (ParameterList& parameters, const juce::String& name)
{
    for (auto* parameter : parameters.parametersInOrder)
        if (name == parameter->name.c_str())
            return parameter;

    return nullptr;
}

juce::ValueTree findStateChild (juce::ValueTree& state, const juce::String& id)
{
    return state.getChildWithProperty (idProperty, id);
}

juce::XmlElement* addTextElement (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    auto* element = parent.createNewChildElement (tag);

    if (text.isNotEmpty())
        element->addTextElement (text);

    return element;
}

/** The index whose text is `text`; nothing for a text no index has, so that the parameter keeps
    its default rather than taking an arbitrary choice.
*/
std::optional<int> indexForStoredText (const Parameter& parameter, const juce::String& text)
{
    for (auto v = static_cast<int> (parameter.minValue); static_cast<float> (v) <= parameter.maxValue; ++v)
        if (juce::String (parameter.getText (static_cast<float> (v))) == text)
            return v;

    return std::nullopt;
}

int clampedIndex (const Parameter& parameter, double value)
{
    const auto lowest = static_cast<int> (parameter.minValue);
    const auto highest = static_cast<int> (parameter.maxValue);
    return juce::jlimit (lowest, juce::jmax (lowest, highest), static_cast<int> (value));
}
} // namespace

//==============================================================================
PresetParseResult PresetParser::readPreset (juce::ValueTree defaultState, const juce::XmlElement* document,
                                            ParameterList& parameters)
{
    PresetParseResult result;
    result.state = defaultState.createCopy();

    if (document == nullptr)
        return result;

    const auto* dictionary = firstChildElement (*document);

    if (dictionary == nullptr)
        return result;

    // A value element that follows another value element applies to the same key.
    juce::String key;

    for (auto* element : dictionary->getChildIterator())
    {
        const auto tag = element->getTagName();

        if (tag == "key")
        {
            key = elementText (*element);
        }
        else if (tag == "real" || tag == "integer")
        {
            auto child = findStateChild (result.state, key);
            const auto number = parseFiniteNumber (elementText (*element));

            if (! child.isValid() || ! number.has_value())
                continue;

            auto value = *number;

            if (auto* parameter = findParameter (parameters, key))
                value = juce::jlimit (static_cast<double> (parameter->minValue),
                                      static_cast<double> (parameter->maxValue), value);

            child.setProperty (valueProperty, value, nullptr);
        }
        else if (tag == "string")
        {
            if (element->getFirstChildElement() == nullptr)
                continue;

            const auto text = elementText (*element);

            if (std::find (verbatimKeys.begin(), verbatimKeys.end(), key) != verbatimKeys.end())
                result.verbatimValues[key] = text;

            auto* parameter = findParameter (parameters, key);

            if (parameter == nullptr)
                continue;

            std::optional<int> index;

            if (parameter->modulationDestinations != nullptr)
            {
                const auto& entries = parameter->modulationDestinations->entries;

                for (size_t i = 0; i < entries.size(); ++i)
                {
                    if (juce::String (entries[i].name) == text)
                    {
                        index = static_cast<int> (i);
                        break;
                    }
                }
            }
            else if ((parameter->flags & ParameterFlags::storedAsText) != 0)
            {
                index = indexForStoredText (*parameter, text);
            }

            auto child = findStateChild (result.state, key);

            if (index.has_value() && child.isValid())
                child.setProperty (valueProperty, *index, nullptr);
        }
    }

    return result;
}

std::unique_ptr<juce::XmlElement> PresetParser::writePreset (juce::ValueTree state, ParameterList& parameters,
                                                             std::vector<juce::String> categories)
{
    auto root = std::make_unique<juce::XmlElement> ("plist");
    root->setAttribute ("version", "1.0");
    auto dictionary = std::make_unique<juce::XmlElement> ("dict");

    if (! categories.empty())
    {
        addTextElement (*dictionary, "key", categoriesKey);
        auto* array = dictionary->createNewChildElement ("array");

        for (const auto& category : categories)
            addTextElement (*array, "string", category.toLowerCase());
    }

    onWriteDictionary (*dictionary);

    for (const auto& child : state)
    {
        const auto key = child.getProperty (idProperty).toString();
        const auto value = static_cast<double> (child.getProperty (valueProperty));
        auto* parameter = findParameter (parameters, key);

        addTextElement (*dictionary, "key", key);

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
    info.folderType = PresetFolderType::packFolder;

    const auto* dictionary = document != nullptr ? firstChildElement (*document) : nullptr;

    if (dictionary == nullptr)
        return info;

    juce::String key;
    bool tookDesktopDescription = false;

    for (auto* element : dictionary->getChildIterator())
    {
        const auto tag = element->getTagName();

        if (tag == "key")
        {
            key = elementText (*element);

            if (key == "QuorinPack")
                info.isMakerPack = true;
        }
        else if (tag == "string")
        {
            const auto text = elementText (*element);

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
        }
    }

    return info;
}

std::vector<juce::String> readPresetCategories (const juce::XmlElement* document)
{
    std::vector<juce::String> categories;
    const auto* dictionary = document != nullptr ? firstChildElement (*document) : nullptr;

    if (dictionary == nullptr)
        return categories;

    juce::String key;

    for (auto* element : dictionary->getChildIterator())
    {
        const auto tag = element->getTagName();

        if (tag == "key")
        {
            key = elementText (*element);
        }
        else if (tag == "array" && key == categoriesKey)
        {
            for (auto* item : element->getChildIterator())
                if (! item->isTextElement() && item->getFirstChildElement() != nullptr)
                    categories.push_back (elementText (*item).toLowerCase());

            break;
        }
    }

    return categories;
}
