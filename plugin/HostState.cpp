#include "plugin/HostState.h"

#include "plugin/Utf8.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace HostState
{
namespace
{
constexpr uint32_t magicNumber = 0x21324356; // "VC2!" read little-endian
constexpr int headerBytes = 8;

const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

/** Optional sign, digits with at most one point, optional exponent of at most four digits: what the state writer
    produces. Rejects "nan", "inf", hexadecimal and trailing text, which a plain conversion would
    read as some number.
*/
bool isDecimalNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    int mantissaDigits = 0;

    if (*p == '+' || *p == '-')
        ++p;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        ++p;
        ++mantissaDigits;
    }

    if (*p == '.')
    {
        ++p;

        while (juce::CharacterFunctions::isDigit (*p))
        {
            ++p;
            ++mantissaDigits;
        }
    }

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (! juce::CharacterFunctions::isDigit (*p))
            return false;

        // The text library reads the exponent into an int that overflows beyond nine digits;
        // four digits already reach past every finite double.
        int exponentDigits = 0;

        while (juce::CharacterFunctions::isDigit (*p))
        {
            ++p;

            if (++exponentDigits > 4)
                return false;
        }
    }

    return p.isEmpty();
}

/** The finite number a property holds, if it holds one. */
std::optional<double> readFiniteNumber (const juce::var& value)
{
    double number = 0.0;

    if (value.isString())
    {
        const auto text = value.toString().trim();

        if (! isDecimalNumber (text))
            return std::nullopt;

        number = text.getDoubleValue();
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        number = static_cast<double> (value);
    }
    else
    {
        return std::nullopt;
    }

    if (! std::isfinite (number))
        return std::nullopt;

    return number;
}

double plainDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

double clampToRange (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    return juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), value);
}
} // namespace

juce::String withoutUnstorableCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if ((c >= 0x20 && c != 0xfffe && c != 0xffff) || c == '\t' || c == '\n' || c == '\r')
            result += c;
    }

    return result;
}

void write (const juce::ValueTree& state, juce::MemoryBlock& destData)
{
    // The tree holds a value as whatever type set it: the value-tree state and a restored state
    // write a double ("3.0"), a preset's choice by name an int ("3"). Written in the one form, a
    // state saves the same text however its values came.
    auto written = state.createCopy();

    for (auto child : written)
    {
        const auto& value = child.getProperty (valueProperty);

        if (value.isInt() || value.isInt64() || value.isBool())
            child.setProperty (valueProperty, static_cast<double> (value), nullptr);
    }

    if (auto xml = written.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
        return nullptr;

    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);

    // A length beyond the data means the state was cut short: restore nothing rather than a part.
    if (length == 0 || length > 0x7fffffffu || length > static_cast<uint32_t> (sizeInBytes - headerBytes))
        return nullptr;

    // The state's text is UTF-8 alone: bytes that are not (a UTF-16 byte-order mark too) make a
    // state that does not parse.
    const auto* text = bytes + headerBytes;

    if (! isValidUtf8 (text, static_cast<size_t> (length)))
        return nullptr;

    return XmlReader::parse (text, static_cast<size_t> (length));
}

juce::ValueTree makeRestorableTree (const juce::XmlElement& xml, const juce::Identifier& stateType,
                                    const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    juce::ValueTree tree (stateType);
    juce::NamedValueSet rootProperties;
    rootProperties.setFromXmlAttributes (xml);

    // What the product does not write is carried only while it stays small: it is written again
    // into every later state.
    size_t carriedBytes = 0;

    for (const auto& property : rootProperties)
    {
        if (property.name != presetNameProperty && property.name != presetModifiedProperty &&
            property.name != presetFileProperty)
        {
            const auto bytes =
                property.name.toString().getNumBytesAsUTF8() + property.value.toString().getNumBytesAsUTF8();

            if (carriedBytes + bytes > maxCarriedPropertyBytes)
                continue;

            carriedBytes += bytes;
        }

        tree.setProperty (property.name, property.value, nullptr);
    }

    // Each parameter by its id, and whether the tree holds it already.
    std::unordered_map<juce::String, std::pair<juce::RangedAudioParameter*, bool>> byId;
    byId.reserve (static_cast<size_t> (parameters.size()));

    for (auto* p : parameters)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            byId.emplace (parameter->paramID, std::make_pair (parameter, false));

    const auto makeChild = [] (const juce::RangedAudioParameter& parameter, double value) {
        return juce::ValueTree ("PARAM", { { idProperty, parameter.paramID }, { valueProperty, value } });
    };

    // Only what the instrument knows is kept, as a fresh state holds it: the first child of each
    // parameter's id. Anything else would live on in every later state.
    for (const auto* child : xml.getChildIterator())
    {
        const auto entry = byId.find (child->getStringAttribute (idProperty));

        if (entry == byId.end() || entry->second.second)
            continue;

        auto& [parameter, found] = entry->second;
        found = true;
        const auto number = child->hasAttribute (valueProperty)
                                ? readFiniteNumber (juce::var (child->getStringAttribute (valueProperty)))
                                : std::nullopt;
        tree.appendChild (
            makeChild (*parameter, number.has_value() ? clampToRange (*parameter, *number) : plainDefault (*parameter)),
            nullptr);
    }

    juce::Array<juce::RangedAudioParameter*> missing;

    for (const auto& item : byId)
        if (! item.second.second)
            missing.add (item.second.first);

    std::sort (missing.begin(), missing.end(),
               [] (const auto* a, const auto* b) { return a->paramID.compare (b->paramID) < 0; });

    for (auto* parameter : missing)
        tree.appendChild (makeChild (*parameter, plainDefault (*parameter)), nullptr);

    return tree;
}
} // namespace HostState
