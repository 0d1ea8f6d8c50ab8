#include "services/xml/xml_document.h"

#include <cstddef>
#include <limits>
#include <new>

namespace orv::services {

// Tag and self first, so that the handle checks find the tag at the header position.
static_assert(offsetof(XmlElementHandle, header) == 0);

namespace {

IntrusiveList<XmlDocumentObject> g_documents;

// Identities are handed out in order from 1 and kept in the node's user data. Node addresses are
// 64 bits wide and identities only 32, so an address cannot serve as the identity.
std::uint32_t g_nextNodeId = 1;

void DeleteRecord(XmlElementRecord* record) {
    delete record->handle;  // its header unregisters it
    delete record;
}

}  // namespace

const IntrusiveList<XmlDocumentObject>& XmlDocuments() { return g_documents; }

XmlDocumentObject* NewXmlDocument() {
    auto* document = new (std::nothrow) XmlDocumentObject;
    if (document == nullptr) return nullptr;
    document->document.SetTabSize(8);
    AppendListNode(g_documents, document->node, document);
    return document;
}

XmlElementRecord* NewXmlElementRecord(XmlDocumentObject* document) {
    auto* record = new (std::nothrow) XmlElementRecord;
    if (record == nullptr) return nullptr;
    record->handle = new (std::nothrow) XmlElementHandle;
    if (record->handle == nullptr) {
        delete record;
        return nullptr;
    }
    record->ownerDocument = document;
    AppendListNode(document->records, record->node, record);
    return record;
}

XmlDocumentObject* XmlDocumentHolding(const TiXmlNode* node) {
    const TiXmlDocument* tree = node != nullptr ? node->GetDocument() : nullptr;
    if (tree == nullptr) return nullptr;
    for (auto* at = g_documents.first; at != nullptr; at = at->next) {
        auto* document = at->owner;
        if (&document->document == tree) return document;
    }
    return nullptr;
}

void CloseXmlDocument(XmlDocumentObject* document) {
    if (document == nullptr) return;
    document->header.Release();
    document->document.Clear();
    UnlinkListNode(g_documents, &document->node, false);
    while (auto* first = document->records.first) {
        UnlinkListNode(document->records, first, false);
        DeleteRecord(first->owner);
    }
    delete document;
}

void CloseAllXmlDocuments() {
    while (g_documents.first != nullptr) CloseXmlDocument(g_documents.first->owner);
}

std::int32_t XmlNodeId(TiXmlNode* node) {
    if (node == nullptr) return 0;
    if (node->GetUserData() == nullptr) {
        node->SetUserData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_nextNodeId)));
        g_nextNodeId = g_nextNodeId == std::numeric_limits<std::int32_t>::max() ? 1 : g_nextNodeId + 1;
    }
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(node->GetUserData()));
}

}  // namespace orv::services
