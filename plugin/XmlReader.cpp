#include "plugin/XmlReader.h"

#include "plugin/UserFileReader.h"

#include <expat.h>

#include <type_traits>
#include <vector>

namespace XmlReader
{
namespace
{
bool isXmlWhiteSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isAscii (std::string_view name)
{
    for (const auto c : name)
        if ((unsigned char) c >= 0x80)
            return false;

    return true;
}

enum class Reader
{
    ours,
    /** JUCE's property file reads the text after us. */
    library
};

/** Builds the tree from expat's events. Once the parser is stopped (refused, or the root has
    ended) every handler returns at once: expat may still deliver an event it had begun, such as
    the end of an empty element whose start was refused.
*/
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser parserToUse, Reader readerAfterUs)
        : parser (parserToUse)
        , reader (readerAfterUs)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetSkippedEntityHandler (parser, skippedEntity);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
    }

    std::unique_ptr<juce::XmlElement> build (const char* bytes, size_t size)
    {
        const auto status = XML_Parse (parser, bytes, (int) size, XML_TRUE);

        // The parser is stopped once the root has ended: what follows is not read.
        if (refused || root == nullptr || (status != XML_STATUS_OK && XML_GetErrorCode (parser) != XML_ERROR_ABORTED))
            return nullptr;

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        stop();
    }

    void stop()
    {
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool countElement() { return ++elements <= maxElements; }

    bool isNameAccepted (std::string_view name)
    {
        return name.size() <= maxNameBytes && (reader == Reader::ours || isAscii (name)) && names.add (name);
    }

    static void startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = of (userData);
        b.endText();

        if (b.stopped)
            return;

        if ((int) b.open.size() >= maxNestingDepth || ! b.countElement() || ! b.isNameAccepted (name))
            return b.refuse();

        // JUCE's property file reads the root's tag from the file's first bytes alone.
        constexpr XML_Index libraryFirstReadBytes = 8192;

        if (b.reader == Reader::library && b.open.empty() &&
            XML_GetCurrentByteIndex (b.parser) + XML_GetCurrentByteCount (b.parser) > libraryFirstReadBytes)
            return b.refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        // Names and values in pairs; expat has refused a name given twice.
        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            if (i / 2 >= maxAttributesPerElement || ! b.isNameAccepted (attributes[i]))
                return b.refuse();

            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[i])),
                                   juce::String::fromUTF8 (attributes[i + 1]));
        }

        b.open.push_back ({ std::move (element), {} });
    }

    static void endElement (void* userData, const XML_Char*)
    {
        auto& b = of (userData);
        b.endText();

        if (b.stopped)
            return;

        auto ended = std::move (b.open.back());
        b.open.pop_back();

        // Prepending is the library's one way to add a child without walking the ones before it.
        for (auto child = ended.children.rbegin(); child != ended.children.rend(); ++child)
            ended.element->prependChildElement (child->release());

        if (! b.open.empty())
        {
            b.open.back().children.push_back (std::move (ended.element));
            return;
        }

        b.root = std::move (ended.element);
        b.stop();
    }

    static void characterData (void* userData, const XML_Char* data, int length)
    {
        auto& b = of (userData);

        if (b.stopped)
            return;

        b.text.append (data, (size_t) length);

        for (int i = 0; i < length && ! b.textHasContent; ++i)
            b.textHasContent = ! isXmlWhiteSpace (data[i]);
    }

    /** Ends the text read since the last element or CDATA section: a text element unless it is
        white space alone.
    */
    void endText()
    {
        if (! stopped && textHasContent)
            addText();

        text.clear();
        textHasContent = false;
    }

    void addText()
    {
        if (open.empty() || ! countElement())
            return refuse();

        open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
            juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size()))));
    }

    static void startCdata (void* userData) { of (userData).endText(); }

    /** A CDATA section is a text element even when empty or white space. */
    static void endCdata (void* userData)
    {
        auto& b = of (userData);

        if (! b.stopped)
            b.addText();

        b.text.clear();
        b.textHasContent = false;
    }

    static void startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
    {
        auto& b = of (userData);

        if (hasInternalSubset != 0 || b.reader == Reader::library)
            b.refuse();
    }

    static void skippedEntity (void* userData, const XML_Char*, int) { of (userData).refuse(); }

    static void processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        auto& b = of (userData);

        if (b.reader == Reader::library && ! b.open.empty())
            b.refuse();
    }

    XML_Parser parser;
    const Reader reader;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    bool textHasContent = false;
    bool refused = false;
    bool stopped = false;
    int elements = 0;
    DistinctNames names;
};

std::unique_ptr<juce::XmlElement> parseFor (Reader reader, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxDocumentBytes)
        return nullptr;

    // UTF-8 whatever the declaration says, unless a byte-order mark says UTF-16, as JUCE reads.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (
        XML_ParserCreate ("UTF-8"), &XML_ParserFree);

    if (parser == nullptr)
        return nullptr;

    return TreeBuilder (parser.get(), reader).build (static_cast<const char*> (data), size);
}
} // namespace

bool DistinctNames::add (std::string_view name)
{
    if (names.size() <= (size_t) maxDistinctNames)
        names.emplace (name);

    return names.size() <= (size_t) maxDistinctNames;
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size) { return parseFor (Reader::ours, data, size); }

std::unique_ptr<juce::XmlElement> parseLibraryFile (const void* data, size_t size)
{
    return parseFor (Reader::library, data, size);
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file)
{
    const auto data = UserFileReader::readBytes (file);
    return data.has_value() ? parse (data->getData(), data->getSize()) : nullptr;
}

bool writesAsOneLine (const juce::XmlElement& element)
{
    auto lastWasText = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            lastWasText = true;
            continue;
        }

        if ((lastWasText && (child->getFirstChildElement() != nullptr || child->getNumAttributes() > 1)) ||
            ! writesAsOneLine (*child))
            return false;

        lastWasText = false;
    }

    return true;
}
} // namespace XmlReader
