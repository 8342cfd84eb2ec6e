/*
 * Checks the XML reading helpers in two table-driven parts. In the first, each row picks one of
 * four read calls, a node of a small document and a name, and states the exact text returned or
 * the exact exception type and message. In the second, byte arrays go through SetContent to test
 * the limit on element nesting and the state of the document after a refusal. A separate test
 * covers names outside ASCII in messages.
 */
#include <Utils/DorvanException.h>
#include <Utils/XmlTools.h>

#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeinfo>

using namespace dorvan::kel::utils;

namespace {

// The shapes matter to the tables below: <twice> occurs at two depths, <leaf> sits three levels
// down and holds an entity, and <mixed>, <commented> and <instruction> have contents that
// ReadValue refuses.
const char* const kDocument = R"(<root id="r1" empty="">
  <config><name>Quor</name></config>
  <twice/>
  <group><twice/></group>
  <nested><deep><leaf>v&amp;w</leaf></deep></nested>
  <commented><!-- note --></commented>
  <mixed>text<b/></mixed>
  <blank/>
  <instruction><?target data?></instruction>
</root>)";

enum class Call { Attribute, Element, ElementValue, Value };

// Each value but Nothing stands for a DorvanException wrapped around the standard type of that
// name; ExceptionType does the mapping.
enum class Thrown { Nothing, InvalidArgument, LogicError, LengthError };

struct XmlCase
{
    const char* name;
    Call call;
    // The node handed in: "null", "document", "text" (the text inside <name>), "root",
    // "emptytext" (an element holding an empty text node) or a child element of <root>.
    const char* node;
    const char* argument; // attribute or tag name; unused by ReadValue
    bool required;
    Thrown thrown;
    const char* expected; // the returned text (tag name for ReadElement), or what() of the exception
};

class XmlToolsTest : public ::testing::TestWithParam<XmlCase>
{
protected:
    // Every case gets a freshly parsed document. The empty text node is added through the DOM
    // because parsing markup with nothing between the tags creates no text node. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_Document.setContent(QString::fromUtf8(kDocument), &error)) << error.toStdString();
        QDomElement emptyText = m_Document.createElement("emptytext");
        emptyText.appendChild(m_Document.createTextNode(QString()));
        m_Document.documentElement().appendChild(emptyText);
    }

    // The fixed labels are tried first; any other label is looked up among the direct children of
    // the root. A misspelt label is reported as a failure, so it cannot pass unnoticed as a null
    // node.
    QDomNode Node(const QString& which) const
    {
        const QDomElement root = m_Document.documentElement();
        if (which == "null")
            return QDomNode();
        if (which == "document")
            return m_Document;
        // Walks to the text node holding "Quor", which is a node but not an element.
        if (which == "text")
            return root.firstChildElement("config").firstChildElement("name").firstChild();
        if (which == "root")
            return root;
        const QDomElement child = root.firstChildElement(which);
        EXPECT_FALSE(child.isNull()) << which.toStdString();
        return child;
    }

    QDomDocument m_Document;
};

const std::type_info& ExceptionType(Thrown thrown)
{
    switch (thrown) {
    case Thrown::InvalidArgument:
        return typeid(DorvanException<std::invalid_argument>);
    case Thrown::LogicError:
        return typeid(DorvanException<std::logic_error>);
    case Thrown::LengthError:
        return typeid(DorvanException<std::length_error>);
    case Thrown::Nothing:
        break;
    }
    // No caught exception object can have type void, so this result never equals the type of a
    // real exception.
    return typeid(void);
}

TEST_P(XmlToolsTest, ReturnsTheValueOrThrowsTheExactException)
{
    const XmlCase& c = GetParam();
    const QDomNode node = Node(QString::fromUtf8(c.node));
    const QString argument = QString::fromUtf8(c.argument);
    // The call is only prepared here, so that it runs inside the try block below. The lambdas
    // capture by reference, which is fine because node, argument and the parameter outlive run.
    std::function<QString()> run;
    switch (c.call) {
    case Call::Attribute:
        run = [&] { return xmlTools::ReadAttribute(node, argument, c.required); };
        break;
    case Call::Element:
        run = [&] {
            const QDomElement element = xmlTools::ReadElement(node, argument, c.required);
            // A null element is given its own text, so "not found" can be told apart from every
            // found tag name.
            return element.isNull() ? QStringLiteral("<null>") : element.tagName();
        };
        break;
    case Call::ElementValue:
        run = [&] { return xmlTools::ReadElementValue(node, argument, c.required); };
        break;
    case Call::Value:
        run = [&] { return xmlTools::ReadValue(node, c.required); };
        break;
    }

    try {
        const QString result = run();
        // Reports a call that returned although the row expected an exception.
        EXPECT_EQ(c.thrown, Thrown::Nothing) << "returned " << result.toStdString();
        EXPECT_EQ(result, QString::fromUtf8(c.expected));
    } catch (const std::exception& e) {
        // An unexpected exception ends the case here, before its type and message are compared
        // with a row that describes a returned value.
        ASSERT_NE(c.thrown, Thrown::Nothing) << "threw " << e.what();
        // Applied to a reference to a polymorphic class, typeid gives the type of the object
        // really thrown. A plain std::length_error therefore fails where the DorvanException
        // wrapper is expected, although a catch clause would accept both.
        EXPECT_EQ(typeid(e), ExceptionType(c.thrown)) << typeid(e).name();
        EXPECT_STREQ(e.what(), c.expected);
    }
}

// The required flag only decides what a missing attribute does: a LogicError or an empty result. A
// wrong node or an empty name throws even when the flag is false.
INSTANTIATE_TEST_SUITE_P(
    Attribute, XmlToolsTest,
    ::testing::Values(
        XmlCase{"Present", Call::Attribute, "root", "id", true, Thrown::Nothing, "r1"},
        XmlCase{"PresentButEmptyIsFound", Call::Attribute, "root", "empty", true, Thrown::Nothing, ""},
        XmlCase{"MissingNotRequired", Call::Attribute, "root", "absent", false, Thrown::Nothing, ""},
        XmlCase{"MissingRequired", Call::Attribute, "root", "absent", true, Thrown::LogicError,
                "Attribute absent not found in element."},
        XmlCase{"NullNode", Call::Attribute, "null", "id", false, Thrown::InvalidArgument, "Node cannot be NULL"},
        // The node is checked before the name.
        XmlCase{"NotAnElementBeforeEmptyName", Call::Attribute, "document", "", false, Thrown::InvalidArgument,
                "Node must be an element."},
        XmlCase{"TextNode", Call::Attribute, "text", "id", false, Thrown::InvalidArgument,
                "Node must be an element."},
        XmlCase{"EmptyName", Call::Attribute, "root", "", false, Thrown::InvalidArgument,
                "Attribute name cannot be empty."}),
    [](const auto& info) { return std::string(info.param.name); });

// The search covers all descendants but not the starting node, so <config> does not find itself.
// From the root, "twice" matches once directly and once inside <group>, which is refused even when
// not required; from <group> there is a single match.
INSTANTIATE_TEST_SUITE_P(
    Element, XmlToolsTest,
    ::testing::Values(
        XmlCase{"Child", Call::Element, "root", "config", true, Thrown::Nothing, "config"},
        XmlCase{"AtAnyDepth", Call::Element, "root", "leaf", true, Thrown::Nothing, "leaf"},
        XmlCase{"NotItself", Call::Element, "config", "config", false, Thrown::Nothing, "<null>"},
        XmlCase{"MissingNotRequired", Call::Element, "root", "absent", false, Thrown::Nothing, "<null>"},
        XmlCase{"MissingRequired", Call::Element, "root", "absent", true, Thrown::LengthError,
                "XML element absent not found."},
        XmlCase{"TwiceAtDifferentDepths", Call::Element, "root", "twice", false, Thrown::LengthError,
                "XML element twice has more than one occurrence."},
        XmlCase{"OnceBelowTheGroup", Call::Element, "group", "twice", true, Thrown::Nothing, "twice"},
        XmlCase{"NullNode", Call::Element, "null", "", true, Thrown::InvalidArgument,
                "Cannot read element from an empty node."},
        // Unlike ReadAttribute, the name is checked before the kind of node.
        XmlCase{"EmptyNameBeforeNotAnElement", Call::Element, "document", "", true, Thrown::InvalidArgument,
                "XML does not allow empty element names."},
        XmlCase{"NotAnElement", Call::Element, "text", "name", true, Thrown::InvalidArgument,
                "Only XML elements can have children."}),
    [](const auto& info) { return std::string(info.param.name); });

// ReadElementValue passes on the refusals of both steps: the missing element message matches
// ReadElement's, and "mixed" gives the same error as calling ReadValue on it. An element without
// children yields an empty result even when required, whereas one holding an empty text node is
// then refused. A null node is accepted only when not required.
INSTANTIATE_TEST_SUITE_P(
    Value, XmlToolsTest,
    ::testing::Values(
        XmlCase{"ChildText", Call::ElementValue, "root", "name", true, Thrown::Nothing, "Quor"},
        XmlCase{"EntitiesDecoded", Call::ElementValue, "root", "leaf", true, Thrown::Nothing, "v&w"},
        XmlCase{"AbsentNotRequired", Call::ElementValue, "root", "absent", false, Thrown::Nothing, ""},
        XmlCase{"AbsentRequired", Call::ElementValue, "root", "absent", true, Thrown::LengthError,
                "XML element absent not found."},
        XmlCase{"NoChildrenEvenIfRequired", Call::Value, "blank", "", true, Thrown::Nothing, ""},
        XmlCase{"NullNotRequired", Call::Value, "null", "", false, Thrown::Nothing, ""},
        XmlCase{"NullRequired", Call::Value, "null", "", true, Thrown::InvalidArgument,
                "Node needs to be an element."},
        XmlCase{"TextNodeRequired", Call::Value, "text", "", true, Thrown::InvalidArgument,
                "Node needs to be an element."},
        XmlCase{"TextAndElement", Call::Value, "mixed", "", false, Thrown::LengthError,
                "mixed: More than one text node."},
        XmlCase{"OnlyAComment", Call::Value, "commented", "", false, Thrown::LogicError,
                "commented: Invalid text node."},
        XmlCase{"OnlyAnInstruction", Call::Value, "instruction", "", false, Thrown::LogicError,
                "instruction: Invalid text node."},
        XmlCase{"ElementChildOnly", Call::Value, "config", "", false, Thrown::LogicError,
                "config: Invalid text node."},
        XmlCase{"EmptyTextRequired", Call::Value, "emptytext", "", true, Thrown::LengthError,
                "emptytext: Empty text node."},
        XmlCase{"EmptyTextNotRequired", Call::Value, "emptytext", "", false, Thrown::Nothing, ""},
        XmlCase{"ElementWithMoreText", Call::ElementValue, "root", "mixed", false, Thrown::LengthError,
                "mixed: More than one text node."}),
    [](const auto& info) { return std::string(info.param.name); });

// what() returns plain bytes, so the message has to be decoded as UTF-8 before it is compared. Two
// <Maß/> siblings provoke the error that quotes the name.
TEST(XmlToolsMessages, CarryTheNameInUtf8)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QString::fromUtf8("<Größe><Maß/><Maß/></Größe>")));
    try {
        xmlTools::ReadElement(document.documentElement(), QString::fromUtf8("Maß"), false);
        // Reached only if nothing was thrown; FAIL ends the test at this point.
        FAIL() << "no exception";
    } catch (const std::length_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8("XML element Maß has more than one occurrence."));
    }
}

// Outside documents pass a depth scan before the DOM parser, whose recursion a few hundred
// kilobytes of nesting would overflow.
struct ContentCase
{
    const char* name;
    QByteArray xml;
    // Whether SetContent is expected to return true.
    bool parsed;
    // A part of the reason for a refusal.
    const char* reason;
};

// GoogleTest finds this overload through the parameter's namespace and prints just the case name
// for a parameter, leaving out the XML, which can be very long.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

// Builds depth levels of <a> around inner: Nested(2, "x") gives <a><a>x</a></a>. Elements inside
// inner add their own levels on top of depth.
QByteArray Nested(int depth, const QByteArray& inner = QByteArray())
{
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

class XmlContentTest : public ::testing::TestWithParam<ContentCase>
{
};

TEST_P(XmlContentTest, ParsesOrRefuses)
{
    const ContentCase& c = GetParam();
    QDomDocument document;
    QString error;
    // The return value must match the row; the error text is attached so that an unexpected
    // refusal explains itself.
    EXPECT_EQ(xmlTools::SetContent(document, c.xml, &error), c.parsed) << qPrintable(error);
    if (c.parsed) {
        EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("a"));
        EXPECT_TRUE(error.isEmpty());
    } else {
        // After a refusal the document must have no root element, so a caller cannot go on with a
        // half-read tree.
        EXPECT_TRUE(document.documentElement().isNull());
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
    }
}

// The limit itself is allowed: 256 levels parse and 257 are refused. Depth counts only elements
// open at the same time, so 200 levels around 2000 small siblings reach just 201. In
// MarkupInsideText the real depth is 251, but counting the nine <b> in the comment would give 259,
// and the seven in the CDATA section 257, both beyond the limit. The shallow malformed case has to
// fail with a position in its reason.
INSTANTIATE_TEST_SUITE_P(
    Depth, XmlContentTest,
    ::testing::Values(
        ContentCase{"AtTheLimit", Nested(xmlTools::MAX_ELEMENT_DEPTH), true, ""},
        ContentCase{"OneLevelBeyond", Nested(xmlTools::MAX_ELEMENT_DEPTH + 1), false, "nested deeper than 256"},
        // Deep enough to overflow the stack inside the DOM parser.
        ContentCase{"FortyThousandLevels", Nested(40000), false, "nested deeper than 256"},
        // Siblings and self-closed elements do not add up.
        ContentCase{"WideAndSelfClosed", Nested(200, QByteArray("<b/><c></c>").repeated(1000)), true, ""},
        // Comments, character data and attribute values may hold what looks like markup.
        ContentCase{"MarkupInsideText",
                    Nested(250, "<!-- <b><b><b><b><b><b><b><b><b> --><![CDATA[<b><b><b><b><b><b><b>]]>"
                                "<c v=\"&lt;b&gt;\"/>"),
                    true, ""},
        ContentCase{"NotWellFormed", "<a><b></a>", false, "at line 1"},
        ContentCase{"Empty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
