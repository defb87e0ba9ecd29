/*
 * Converts the robot's stanza extension between XML and an object. On receipt, gloox uses
 * filterString to pick out matching IQs and newInstance to parse them, and the parsing constructor
 * records whether the result is valid. For sending, stanzaIqXml writes the whole IQ as text, while
 * tag builds the same element as a gloox tree.
 */
#include "robotlink/xmpp/xmpp_stanza.h"

#include "platform/xml_escape.h"

#include <gloox/tag.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

bool parseInt32(const std::string& text, int32_t& out)
{
    // Eleven characters fit the longest value, "-2147483648". The digit test comes before strtoll
    // because that would also accept " 5" or "+5". "2147483648" passes both tests and fails on the
    // range below; out is written only on success.
    if (text.empty() || text.size() > 11) return false;
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (digits >= text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

} // namespace

CQORMyStanza::CQORMyStanza() : gloox::StanzaExtension(kQorStanzaType) {}

CQORMyStanza::CQORMyStanza(const gloox::Tag* tag) : gloox::StanzaExtension(kQorStanzaType)
{
    if (!tag || tag->name() != kElement || tag->xmlns() != kNamespace) {
        m_valid = false;
        return;
    }
    m_id = tag->findAttribute("id");
    m_title = tag->findAttribute("title");
    m_messages = tag->cdata();
    const std::string& hash = tag->findAttribute("hash");
    // A missing hash is valid and leaves 0. With "12x" the object is invalid, though its texts are
    // already filled in, so readers must check IsValid.
    m_valid = hash.empty() || parseInt32(hash, m_hash);
}

const std::string& CQORMyStanza::filterString() const
{
    // Static because a reference is returned; the string has to outlive the call.
    static const std::string filter = std::string("/iq/") + kElement + "[@xmlns='" + kNamespace + "']";
    return filter;
}

gloox::StanzaExtension* CQORMyStanza::newInstance(const gloox::Tag* tag) const
{
    return new CQORMyStanza(tag);
}

gloox::Tag* CQORMyStanza::tag() const
{
    // The caller takes ownership of the returned tag.
    auto* t = new gloox::Tag(kElement, "xmlns", kNamespace);
    t->addAttribute("id", m_id);
    t->addAttribute("title", m_title);
    t->addAttribute("hash", std::to_string(m_hash));
    t->setCData(m_messages);
    return t;
}

gloox::StanzaExtension* CQORMyStanza::clone() const
{
    return new CQORMyStanza(*this);
}

std::string xmlEscape(const std::string& text)
{
    // Control characters the server would end the stream over are left out.
    return qor::xmlEscaped(text, qor::kXmlText);
}

std::string stanzaIqXml(const CQORMyStanza& ext, const std::string& to, const std::string& iqId)
{
    // Attributes are quoted with apostrophes, so each variable text is escaped first: a title a'b
    // would otherwise end after the a. The hash is a plain number and needs no escaping.
    std::string xml = "<iq type='get' id='" + xmlEscape(iqId) + "' to='" + xmlEscape(to) + "'><" +
                      CQORMyStanza::kElement + " xmlns='" + CQORMyStanza::kNamespace + "' id='" +
                      xmlEscape(ext.GetId()) + "' title='" + xmlEscape(ext.GetTitle()) + "' hash='" +
                      std::to_string(ext.GetHashValue()) + "'>";
    xml += xmlEscape(ext.GetMessages());
    xml += "</";
    xml += CQORMyStanza::kElement;
    xml += "></iq>";
    return xml;
}
