#include "settings/xmltree.h"
#include <wchar.h>
#include <string.h>

namespace {

// The counting cursor: a null cursor only counts.
struct Out {
    wchar_t*& cur;
    unsigned count;

    void Put(const wchar_t* s, size_t n)
    {
        if (cur) {
            memcpy(cur, s, n * sizeof(wchar_t));
            cur += n;
        }
        count += (unsigned)n;
    }
    void Put(const wchar_t* s) { Put(s, wcslen(s)); }
    void Char(wchar_t c)
    {
        if (cur)
            *cur++ = c;
        ++count;
    }
    void Tabs(unsigned n)
    {
        while (n--)
            Char(L'\t');
    }
    // The text with the five entity characters replaced; runs without them are copied whole.
    void Encoded(const wchar_t* s)
    {
        if (!s)
            return;
        const wchar_t* run = s;
        for (;; ++s) {
            const wchar_t* ent;
            size_t n;
            switch (*s) {
            case 0: Put(run, s - run); return;
            case L'"': ent = L"&quot;"; n = 6; break;
            case L'\'': ent = L"&apos;"; n = 6; break;
            case L'<': ent = L"&lt;"; n = 4; break;
            case L'>': ent = L"&gt;"; n = 4; break;
            case L'&': ent = L"&amp;"; n = 5; break;
            default: continue;
            }
            Put(run, s - run);
            Put(ent, n);
            run = s + 1;
        }
    }
};

// The depth travels with the call, so two documents can be written at the same time.
void PutLevel(XmlTree* tree, Out& o, unsigned depth)
{
    for (POS p = tree->GetHeadPos(); p;) {
        XmlTree* child = (XmlTree*)tree->GetChild(p);
        XmlTreeItem* it = (XmlTreeItem*)tree->GetNext(p);
        o.Tabs(depth);
        o.Char(L'<');
        o.Put(it->name ? it->name : L"");
        OvList& attrs = it->GetListAttr();
        for (POS a = attrs.GetHeadPos(); a;) {
            XmlAttrib* at = (XmlAttrib*)attrs.GetNext(a);
            o.Char(L' ');
            o.Put(at->name ? at->name : L"");
            o.Put(L"=\"", 2);
            o.Encoded(at->value);
            o.Char(L'"');
        }
        if (child) {
            o.Put(L">\r\n", 3);
            PutLevel(child, o, depth + 1);
            o.Tabs(depth);
            o.Put(L"</", 2);
            o.Put(it->name ? it->name : L"");
            o.Put(L">\r\n", 3);
        } else if (it->body) {
            o.Char(L'>');
            o.Encoded(it->body);
            o.Put(L"</", 2);
            o.Put(it->name ? it->name : L"");
            o.Put(L">\r\n", 3);
        } else
            o.Put(L"/>\r\n", 4);
    }
}

} // namespace

unsigned XmlTree::Put(wchar_t*& cursor)
{
    Out o{ cursor, 0 };
    // The reader skips a byte-order mark at the start of the text: a prolog that begins with
    // that character keeps it only behind another one.
    if (prolog && prolog[0] == 0xFEFF)
        o.Char(0xFEFF);
    o.Put(prolog ? prolog : L"<?xml version=\"1.0\"?>");
    o.Put(L"\r\n", 2);
    ::PutLevel(this, o, 0);
    o.Char(0);
    return o.count;
}

unsigned XmlTree::PutLevel(wchar_t*& cursor, unsigned depth)
{
    Out o{ cursor, 0 };
    ::PutLevel(this, o, depth);
    return o.count;
}
