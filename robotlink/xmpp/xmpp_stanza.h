// CQORMyStanza: the one stanza extension the session and the robot exchange, carried inside
// an IQ of type "get":
//
//   <iq type='get' id='..' to='robot@domain/Smack'>
//     <qor xmlns='urn:qor:robot:stanza' id='..' title='..' hash='..'>messages</qor>
//   </iq>
//
// Rules:
// - id, title and messages are 8-bit texts (UTF-8 in the XML); hash is a signed 32-bit number
//   in decimal.
// - stanzaIqXml() writes the IQ itself, with carriage returns as character references: the
//   XML parsers on the way turn a literal CR LF into LF, and the base64 texts carry CR LF.
// - A received extension whose hash is not a 32-bit decimal number is marked invalid and is
//   ignored by its reader.
// - The extension type is registered with each gloox client that reads it; objects are not
//   shared between threads.
#pragma once

#include <gloox/stanzaextension.h>

#include <cstdint>
#include <string>

namespace gloox
{
class Tag;
}

// The gloox type number of the extension (the first number gloox leaves to its users).
constexpr int kQorStanzaType = gloox::ExtUser + 1;

// Stanza kinds (the title) and fixed values of the robot's stanza protocol.
namespace stanza
{
inline constexpr const char* kControl = "control";
inline constexpr const char* kCommand = "command";
inline constexpr const char* kTransferInit = "transfer_init";
inline constexpr const char* kTransfer = "transfer";
inline constexpr const char* kTransferInitRecv = "transfer_init_recv";
inline constexpr const char* kCommandRev = "command_rev";
inline constexpr const char* kTransferInitRev = "transfer_init_rev";
inline constexpr const char* kStartOk = "start ok";
inline constexpr const char* kTransferId = "100";
inline constexpr int32_t kCommandHash = 123;
inline constexpr int32_t kTransferInitRecvHash = 111;
inline constexpr const char* kStopId = "111";
inline constexpr int32_t kStopHash = 222;
} // namespace stanza

class CQORMyStanza : public gloox::StanzaExtension
{
public:
    static constexpr const char* kElement = "qor";
    static constexpr const char* kNamespace = "urn:qor:robot:stanza";

    CQORMyStanza();
    explicit CQORMyStanza(const gloox::Tag* tag);

    void setId(std::string id) { m_id = std::move(id); }
    void setTitle(std::string title) { m_title = std::move(title); }
    void setMessages(std::string messages) { m_messages = std::move(messages); }
    void setHashValue(int32_t hash) { m_hash = hash; }

    const std::string& GetId() const { return m_id; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetMessages() const { return m_messages; }
    int32_t GetHashValue() const { return m_hash; }
    bool IsValid() const { return m_valid; }

    // gloox::StanzaExtension
    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_id;
    std::string m_title;
    std::string m_messages;
    int32_t m_hash = 0;
    bool m_valid = true;
};

// Text escaped for XML character data and attribute values: & < > ' " and CR as references;
// control characters that XML cannot carry (below 0x20 but tab, LF and CR) are left out.
std::string xmlEscape(const std::string& text);

// The whole IQ of type "get" that carries one extension to `to`; `iqId` is the IQ's own id.
std::string stanzaIqXml(const CQORMyStanza& ext, const std::string& to, const std::string& iqId);
