// The XML commands. Document and element handles are the records' addresses; the validating entries
// have checked them before the bare entries run, and a bare entry given a null document does
// nothing and yields 0. Paths are made absolute first. Load and save failures, missing nodes and
// memory running out yield 0, the empty text or nothing, without a message.
//
// The node an element command works on is the handle's target or, for a 0 handle, the document's
// root element (its first element at the document level). Attributes and children belong to
// elements: attribute commands on a comment or a text do nothing, and nothing is added under one,
// since TinyXML would write neither to the file. Nothing is added either that would not read back
// from the saved file, which would then not load at all: an element or attribute whose name breaks
// TinyXML's name rules, or a comment holding "-->".

#include <cstring>
#include <new>
#include <string>

#include "base/handles.h"
#include "base/path_helpers.h"
#include "base/text_result.h"
#include "gen/commands/xml.h"
#include "services/xml/xml_document.h"
#include "services/xml/xml_file.h"
#include "services/xml/xml_names.h"

namespace orv::services {
namespace {

std::string AbsolutePath(const char* path) {
    std::string normalised(text::TextOrEmpty(path));
    MakeAbsolutePath(normalised);
    return normalised;
}

// The handle's target, else the document's root element; null when there is neither.
TiXmlNode* Target(XmlDocumentObject* document, std::uintptr_t element) {
    if (XmlElementHandle* handle = FromHandle<XmlElementHandle>(element);
        handle != nullptr && handle->target != nullptr)
        return handle->target;
    return document->document.FirstChildElement();
}

TiXmlElement* TargetElement(XmlDocumentObject* document, std::uintptr_t element) {
    TiXmlNode* target = Target(document, element);
    return target != nullptr ? target->ToElement() : nullptr;
}

// Where a new node goes: under the handle's target, or at the document level for a 0 handle.
TiXmlNode* Parent(XmlDocumentObject* document, std::uintptr_t parent) {
    if (XmlElementHandle* handle = FromHandle<XmlElementHandle>(parent); handle != nullptr && handle->target != nullptr)
        return handle->target;
    return &document->document;
}

bool TakesChildren(const TiXmlNode* parent) {
    return parent->Type() == TiXmlNode::TINYXML_ELEMENT || parent->Type() == TiXmlNode::TINYXML_DOCUMENT;
}

// A new record (null when memory runs out) in the document whose tree holds the node, so that
// closing that document ends the handle; in `document` when the node is null or in no tree.
XmlElementRecord* NewRecordFor(XmlDocumentObject* document, const TiXmlNode* node) {
    XmlDocumentObject* holder = XmlDocumentHolding(node);
    return NewXmlElementRecord(holder != nullptr ? holder : document);
}

// A new record for a node yielded by a command (null for none), kept even when the command then
// yields 0. Gives the handle, or 0 when there is no node or no memory.
std::uintptr_t Yield(XmlDocumentObject* document, TiXmlNode* node) {
    XmlElementRecord* record = NewRecordFor(document, node);
    if (record == nullptr || node == nullptr) return 0;
    record->handle->target = node;
    return ToHandle(record->handle);
}

// A navigation result: the node when it is an element.
std::uintptr_t YieldElement(XmlDocumentObject* document, TiXmlNode* node) {
    return Yield(document, node != nullptr && node->ToElement() != nullptr ? node : nullptr);
}

// A navigation command: the node one step from the target (its first or last child, its next or
// previous sibling) when that is an element.
std::uintptr_t YieldStep(std::uintptr_t document, std::uintptr_t element, TiXmlNode* (TiXmlNode::*step)()) {
    if (document == 0) return 0;
    TiXmlNode* target = Target(FromHandle<XmlDocumentObject>(document), element);
    return YieldElement(FromHandle<XmlDocumentObject>(document), target != nullptr ? (target->*step)() : nullptr);
}

void GiveValue(char** result, const char* value) {
    const char* text = text::TextOrEmpty(value);
    text::GiveText(result, text, std::strlen(text));
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

std::uintptr_t MakeFileXML() {
    XmlDocumentObject* document = NewXmlDocument();
    if (document == nullptr) return 0;
    XmlElementRecord* record = NewXmlElementRecord(document);
    TiXmlDeclaration* declaration = nullptr;
    if (record != nullptr) {
        try {
            declaration = new TiXmlDeclaration("1.0", "", "");
        } catch (const std::bad_alloc&) {
        }
    }
    if (declaration == nullptr) {
        CloseXmlDocument(document);
        return 0;
    }
    document->document.LinkEndChild(declaration);
    record->declaration = declaration;
    return reinterpret_cast<std::uintptr_t>(document);
}

std::uintptr_t OpenFileXML(const char* path) {
    XmlDocumentObject* document = NewXmlDocument();
    if (document == nullptr) return 0;
    if (!LoadXmlFile(document->document, AbsolutePath(path), document->byteOrderMark)) {
        CloseXmlDocument(document);
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(document);
}

void SaveFileXML(std::uintptr_t document, const char* path) {
    if (document == 0) return;
    const XmlDocumentObject* object = FromHandle<XmlDocumentObject>(document);
    SaveXmlFile(object->document, AbsolutePath(path), object->byteOrderMark);
}

void CloseFileXML(std::uintptr_t document) { CloseXmlDocument(FromHandle<XmlDocumentObject>(document)); }

void AddCommentXML(std::uintptr_t document, const char* text, std::uintptr_t parent) {
    if (document == 0) return;
    TiXmlNode* under = Parent(FromHandle<XmlDocumentObject>(document), parent);
    XmlElementRecord* record = NewRecordFor(FromHandle<XmlDocumentObject>(document), under);
    const char* comment = text::TextOrEmpty(text);
    if (record == nullptr || !TakesChildren(under) || std::strstr(comment, "-->") != nullptr) return;
    try {
        record->comment = under->LinkEndChild(new TiXmlComment(comment));
    } catch (const std::bad_alloc&) {
    }
}

std::uintptr_t AddElementXML(std::uintptr_t document, const char* name, const char* text, std::uintptr_t parent) {
    if (document == 0) return 0;
    TiXmlNode* under = Parent(FromHandle<XmlDocumentObject>(document), parent);
    XmlElementRecord* record = NewRecordFor(FromHandle<XmlDocumentObject>(document), under);
    if (record == nullptr || !TakesChildren(under) || !IsReadableXmlName(text::TextOrEmpty(name))) return 0;
    TiXmlElement* element = nullptr;
    try {
        element = new TiXmlElement(text::TextOrEmpty(name));
        if (text != nullptr && *text != '\0') record->text = element->LinkEndChild(new TiXmlText(text));
    } catch (const std::bad_alloc&) {
        delete element;  // with the text child, when it was linked
        record->text = nullptr;
        return 0;
    }
    under->LinkEndChild(element);
    record->element = element;
    record->handle->target = element;
    return ToHandle(record->handle);
}

void AddAttributeXML(std::uintptr_t document, const char* name, const char* value, std::uintptr_t element) {
    if (document == 0 || !IsReadableXmlName(text::TextOrEmpty(name))) return;
    if (TiXmlElement* target = TargetElement(FromHandle<XmlDocumentObject>(document), element)) {
        try {
            target->SetAttribute(text::TextOrEmpty(name), text::TextOrEmpty(value));
        } catch (const std::bad_alloc&) {
        }
    }
}

std::uintptr_t GetFirstElementXML(std::uintptr_t document, std::uintptr_t element) {
    return YieldStep(document, element, &TiXmlNode::FirstChild);
}

std::uintptr_t GetLastElementXML(std::uintptr_t document, std::uintptr_t element) {
    return YieldStep(document, element, &TiXmlNode::LastChild);
}

std::uintptr_t GetNextElementXML(std::uintptr_t document, std::uintptr_t element) {
    return YieldStep(document, element, &TiXmlNode::NextSibling);
}

std::uintptr_t GetPreviousElementXML(std::uintptr_t document, std::uintptr_t element) {
    return YieldStep(document, element, &TiXmlNode::PreviousSibling);
}

std::int32_t GetElementCountXML(std::uintptr_t document, std::uintptr_t element) {
    if (document == 0) return 0;
    TiXmlNode* target = Target(FromHandle<XmlDocumentObject>(document), element);
    std::int32_t count = 0;
    for (TiXmlNode* child = target != nullptr ? target->FirstChild() : nullptr; child != nullptr;
         child = child->NextSibling())
        ++count;
    return count;
}

std::uintptr_t GetElementXML(std::uintptr_t document, const char* name, std::uintptr_t element) {
    if (document == 0) return 0;
    TiXmlNode* target = Target(FromHandle<XmlDocumentObject>(document), element);
    TiXmlNode* found = nullptr;
    if (target != nullptr) {
        const char* wanted = text::TextOrEmpty(name);
        found = *wanted == '\0' ? target->FirstChild() : target->FirstChild(wanted);
    }
    return Yield(FromHandle<XmlDocumentObject>(document), found);
}

std::int32_t GetElementIdXML(std::uintptr_t document, std::uintptr_t element) {
    if (document == 0) return 0;
    return XmlNodeId(Target(FromHandle<XmlDocumentObject>(document), element));
}

void GetFirstAttributeXML(char** result, std::uintptr_t document, std::uintptr_t element) {
    const TiXmlElement* target =
        document != 0 ? TargetElement(FromHandle<XmlDocumentObject>(document), element) : nullptr;
    const TiXmlAttribute* attribute = target != nullptr ? target->FirstAttribute() : nullptr;
    GiveValue(result, attribute != nullptr ? attribute->Value() : nullptr);
}

void GetLastAttributeXML(char** result, std::uintptr_t document, std::uintptr_t element) {
    const TiXmlElement* target =
        document != 0 ? TargetElement(FromHandle<XmlDocumentObject>(document), element) : nullptr;
    const TiXmlAttribute* attribute = target != nullptr ? target->LastAttribute() : nullptr;
    GiveValue(result, attribute != nullptr ? attribute->Value() : nullptr);
}

void GetElementValueXML(char** result, std::uintptr_t document, std::uintptr_t element) {
    const TiXmlNode* target = document != 0 ? Target(FromHandle<XmlDocumentObject>(document), element) : nullptr;
    const TiXmlNode* first = target != nullptr ? target->FirstChild() : nullptr;
    GiveValue(result, first != nullptr && first->ToText() != nullptr ? first->Value() : nullptr);
}

void GetAttributeXML(char** result, std::uintptr_t document, const char* name, std::uintptr_t element) {
    const TiXmlElement* target =
        document != 0 ? TargetElement(FromHandle<XmlDocumentObject>(document), element) : nullptr;
    GiveValue(result, target != nullptr ? target->Attribute(text::TextOrEmpty(name)) : nullptr);
}

}  // namespace orv::cmd
