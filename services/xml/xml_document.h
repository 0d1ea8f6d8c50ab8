#pragma once
// XML documents (handle type "xml") and the element handles (handle type "xml element") that the
// XML commands hand out. The tree itself is a TinyXML document; the engine's records only name its
// nodes, and the nodes belong to the tree.
//
// Handles are never shared: every command that yields a node makes a new record with a new handle,
// and every record lives until its document is closed. A record sits in the document whose tree
// holds the node it names, so closing that document invalidates every handle that could still
// reach one of its nodes.
#include <tinyxml.h>

#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

struct XmlDocumentObject;

// What the program holds for a node of a tree: the node it stands for, null when it stands for none.
struct XmlElementHandle {
    XmlElementHandle() = default;

    host::ObjectHeader header{host::HandleType::XmlElement, this};  // tag 30 and self
    TiXmlNode* target = nullptr;
};

// One per handle made, and one for the declaration of a new document. The node fields name what
// the command that made the record created; they stay null for records of the navigation commands.
struct XmlElementRecord {
    XmlElementHandle* handle = nullptr;
    TiXmlNode* element = nullptr;      // the element that AddElementXML created
    TiXmlNode* comment = nullptr;      // the comment that AddCommentXML created
    TiXmlNode* text = nullptr;         // the text child that AddElementXML created
    TiXmlNode* declaration = nullptr;  // the declaration that MakeFileXML created
    ListNode<XmlElementRecord> node;   // in the document's records
    XmlDocumentObject* ownerDocument = nullptr;
};

struct XmlDocumentObject {
    XmlDocumentObject() = default;

    host::ObjectHeader header{host::HandleType::Xml, this};  // tag 31 and self
    TiXmlDocument document;                                  // tab size 8 (columns of parse errors)
    bool byteOrderMark = false;                              // read from a file that began with the mark; saves keep it
    ListNode<XmlDocumentObject> node;                        // in the list of every open document
    IntrusiveList<XmlElementRecord> records;                 // XmlElementRecords in order of creation
};

// Every open document, in order of creation.
const IntrusiveList<XmlDocumentObject>& XmlDocuments();

// A new empty document with tab size 8, at the end of the document list; null when memory runs out.
XmlDocumentObject* NewXmlDocument();

// A new record with its handle (target null) at the end of the document's records; null when
// memory runs out.
XmlElementRecord* NewXmlElementRecord(XmlDocumentObject* document);

// The open document whose tree holds the node; null when it is in none.
XmlDocumentObject* XmlDocumentHolding(const TiXmlNode* node);

// Ends the document: its handle and the handles of all its records become invalid, the tree and
// every record are freed, and the document leaves the list. Null does nothing.
void CloseXmlDocument(XmlDocumentObject* document);

// The shutdown step: closes every document still open, first to last.
void CloseAllXmlDocuments();

// The identity of a node: the same number every time for the same node, different numbers for
// different nodes, never 0; 0 for null. The number is kept with the node, so it lasts as long as
// the node does.
std::int32_t XmlNodeId(TiXmlNode* node);

}  // namespace orv::services
