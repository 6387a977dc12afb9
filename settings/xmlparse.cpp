#include "settings/xmltree.h"
#include "settings/xmlpriv.h"
#include "foundation/resstr.h"
#include "foundation/msgbox.h"
#include <new>
#include <typeinfo>

namespace {

enum {
    kErrFrame = 21901,
    kErrComment = 21902,
    kErrSyntax = 21903,
    kErrUnexpected = 21904,
    kErrEquals = 21906,
    kErrUnquoted = 21907,
    kErrQuote = 21908,
    kErrClosingTag = 21909,
    kErrNoData = 21910,
};

inline bool IsNameFirst(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}

inline bool IsNameChar(wchar_t c)
{
    return IsNameFirst(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

struct Entity {
    const wchar_t* text;
    unsigned len;
    wchar_t ch;
};

const Entity kEntities[] = {
    { L"&quot;", 6, L'"' }, { L"&apos;", 6, L'\'' }, { L"&lt;", 4, L'<' }, { L"&gt;", 4, L'>' }, { L"&amp;", 5, L'&' },
};

// The runtime compares without regard to case by folding A-Z alone (in every locale, nothing
// else folds onto the letters of the five entities): done here without a call per "&".
inline bool IsEntity(const wchar_t* s, size_t avail, const Entity& e)
{
    if (avail < e.len)
        return false;
    for (unsigned k = 1; k < e.len; ++k) {
        wchar_t c = s[k];
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + 32);
        if (c != e.text[k])
            return false;
    }
    return true;
}

// Copies s[i..n) to o with the five named entities (without regard to case) decoded and ends
// it. o may be s + i itself: the output never overtakes the input.
void DecodeRun(wchar_t* o, const wchar_t* s, size_t i, size_t n)
{
    while (i < n) {
        if (s[i] == L'&') {
            bool done = false;
            for (const Entity& e : kEntities)
                if (IsEntity(s + i, n - i, e)) {
                    *o++ = e.ch;
                    i += e.len;
                    done = true;
                    break;
                }
            if (done)
                continue;
        }
        *o++ = s[i++];
    }
    *o = 0;
}

// Decodes the five named entities (without regard to case) of n characters; any other "&"
// stays as it is. The text comes from the arena when there is one, else from the heap.
wchar_t* Decode(const wchar_t* s, size_t n, XmlArena* ar)
{
    if (!wmemchr(s, L'&', n))
        return ar ? ar->Dup(s, n) : xmlpriv::Dup(s, n);
    wchar_t* d = (wchar_t*)(ar ? ar->Take((n + 1) * sizeof(wchar_t)) : malloc((n + 1) * sizeof(wchar_t)));
    if (!d)
        return nullptr;
    DecodeRun(d, s, 0, n);
    return d;
}

// Decodes n characters where they stand and ends them there (on the closing quote, which the
// parse has passed).
wchar_t* DecodeInPlace(wchar_t* s, size_t n)
{
    wchar_t* amp = (wchar_t*)wmemchr(s, L'&', n);
    if (!amp) {
        s[n] = 0;
        return s;
    }
    DecodeRun(amp, s, amp - s, n);
    return s;
}

} // namespace

// One parse: the line counter and the first error.
struct XmlParser {
    XmlArena* ar = nullptr;
    wchar_t* owned = nullptr;   // the text may be written (values decoded in place)
    // Element and attribute names repeat all through a document: the arena holds each once.
    struct Name {
        const wchar_t* text;
        size_t len;
    };
    Name names[256] = {};

    wchar_t* ArenaName(const wchar_t* s, size_t n)
    {
        if (n > 32)
            return ar->Dup(s, n);
        // Length and the outer characters tell the few names of a document apart.
        unsigned h = n ? (unsigned)n * 7 + s[0] * 3 + s[n - 1] : 0;
        Name& e = names[(h ^ (h >> 8)) & 255];
        if (e.text && e.len == n && wmemcmp(e.text, s, n) == 0)
            return const_cast<wchar_t*>(e.text);
        wchar_t* d = ar->Dup(s, n);
        if (d) {
            e.text = d;
            e.len = n;
        }
        return d;
    }

    int line = 1;
    int err = 0;
    const wchar_t* errPos = nullptr;

    static int GetOwned(XmlTree& t, HWND owner, const wchar_t*& text, wchar_t* own, size_t size)
    {
        return t.GetText(owner, text, own, size);
    }

    bool Fail(int id, const wchar_t* at)
    {
        if (!err) {
            err = id;
            errPos = at;
        }
        return false;
    }

    // White space and comments.
    bool SkipWhiteSpace(const wchar_t*& p)
    {
        for (;;) {
            wchar_t c = *p;
            if (c == L' ' || c == L'\t' || c == L'\r')
                ++p;
            else if (c == L'\n') {
                ++line;
                ++p;
            } else if (c == L'<' && p[1] == L'!' && p[2] == L'-' && p[3] == L'-') {
                const wchar_t* start = p;
                p += 4;
                for (;;) {
                    if (!*p) {
                        p = start;
                        return Fail(kErrComment, start);
                    }
                    if (*p == L'\n')
                        ++line;
                    else if (*p == L'-' && p[1] == L'-' && p[2] == L'>') {
                        p += 3;
                        break;
                    }
                    ++p;
                }
            } else
                return true;
        }
    }

    // Elements of one level until its end tag (1, p at its "<"), the end of the text at the top
    // level (2), or an error (0).
    int ParseLevel(XmlTree* tree, const wchar_t*& p, int depth)
    {
        bool top = depth == 0;
        // Items of the plain tree come from the arena; a derived tree makes its own kind.
        bool own = ar && typeid(*tree) == typeid(XmlTree);
        for (;;) {
            if (!SkipWhiteSpace(p))
                return 0;
            if (!*p) {
                if (top)
                    return 2;
                return Fail(kErrClosingTag, p);
            }
            if (*p != L'<')
                return Fail(top ? kErrSyntax : kErrUnexpected, p);
            const wchar_t* q = p + 1;
            int lineAtTag = line;
            if (!SkipWhiteSpace(q))
                return 0;
            if (*q == L'/') {
                if (top)
                    return Fail(kErrSyntax, p);
                line = lineAtTag;
                return 1;
            }
            if (!ParseElement(tree, q, depth, own))
                return 0;
            p = q;
        }
    }

    // One element from its name (p just after "<" and white space) to after its end.
    bool ParseElement(XmlTree* tree, const wchar_t*& p, int depth, bool own)
    {
        const wchar_t* q = p;
        if (!IsNameFirst(*q))
            return Fail(depth == 0 ? kErrSyntax : kErrUnexpected, q);
        const wchar_t* nameStart = q;
        while (IsNameChar(*q))
            ++q;
        size_t nameLen = q - nameStart;
        XmlTreeItem* item = own ? new (*ar) XmlTreeItem() : tree->CreateTreeItem(nullptr, nullptr);
        if (!item)
            return Fail(kErrSyntax, nameStart);
        if (ar)
            item->name = item->arenaName = ArenaName(nameStart, nameLen);
        else
            item->name = xmlpriv::Dup(nameStart, nameLen);
        tree->building = ar;
        POS pos = tree->AddTail(item);
        tree->building = nullptr;

        for (;;) {
            const wchar_t* before = q;
            if (!SkipWhiteSpace(q))
                return false;
            if (*q == L'/') {
                if (q[1] != L'>')
                    return Fail(kErrUnexpected, q);
                p = q + 2;
                return true;
            }
            if (*q == L'>') {
                ++q;
                break;
            }
            if (q == before || !IsNameFirst(*q))
                return Fail(kErrUnexpected, q);
            const wchar_t* an = q;
            while (IsNameChar(*q))
                ++q;
            const wchar_t* anEnd = q;
            if (!SkipWhiteSpace(q))
                return false;
            if (*q != L'=')
                return Fail(kErrEquals, q);
            ++q;
            if (!SkipWhiteSpace(q))
                return false;
            if (*q != L'"' && *q != L'\'')
                return Fail(kErrUnquoted, q);
            wchar_t quote = *q++;
            const wchar_t* vs = q;
            int l = line;
            while (*q && *q != quote) {
                if (*q == L'\n')
                    ++l;
                ++q;
            }
            if (!*q)
                return Fail(kErrQuote, vs - 1);
            line = l;
            XmlAttrib* a = ar ? new (*ar) XmlAttrib() : new XmlAttrib();
            if (!a)
                return Fail(kErrSyntax, an);
            if (ar) {
                a->name = a->arenaName = ArenaName(an, anEnd - an);
                if (owned)
                    a->value = a->arenaValue = DecodeInPlace(const_cast<wchar_t*>(vs), q - vs);
                else
                    a->value = a->arenaValue = Decode(vs, q - vs, ar);
            } else {
                a->name = xmlpriv::Dup(an, anEnd - an);
                a->value = Decode(vs, q - vs, nullptr);
            }
            item->attribs.building = ar;
            item->attribs.AddTail(a);
            item->attribs.building = nullptr;
            ++q;
        }

        // Children when the next thing after white space is a start tag, text otherwise.
        const wchar_t* c = q;
        int lineAtContent = line;
        if (!SkipWhiteSpace(c))
            return false;
        if (*c == L'<' && c[1] != L'/') {
            if (depth + 1 >= XmlTree::MaxDepth)
                return Fail(kErrSyntax, c);
            XmlTree* child = (XmlTree*)tree->AddChild(pos);
            if (!child)
                return Fail(kErrSyntax, c);
            if (ParseLevel(child, c, depth + 1) != 1)
                return false;
            q = c;
        } else {
            line = lineAtContent;
            const wchar_t* ts = q;
            while (*q && *q != L'<') {
                if (*q == L'\n')
                    ++line;
                ++q;
            }
            if (!*q)
                return Fail(kErrClosingTag, ts);
            item->body = Decode(ts, q - ts, ar);
            if (ar)
                item->arenaBody = item->body;
        }

        // The end tag: "<", white space, "/", white space, the exact name, white space, ">".
        if (*q != L'<')
            return Fail(kErrUnexpected, q);
        ++q;
        if (!SkipWhiteSpace(q))
            return false;
        if (*q != L'/')
            return Fail(kErrUnexpected, q);
        ++q;
        if (!SkipWhiteSpace(q))
            return false;
        if (wcsncmp(q, nameStart, nameLen) != 0 || IsNameChar(q[nameLen]))
            return Fail(kErrUnexpected, q);
        q += nameLen;
        if (!SkipWhiteSpace(q))
            return false;
        if (*q != L'>')
            return Fail(kErrUnexpected, q);
        p = q + 1;
        return true;
    }
};

int XmlTree::Get(HWND owner, const wchar_t*& text) { return GetText(owner, text, nullptr, 0); }

namespace xmlpriv {
int ParseOwned(XmlTree& tree, wchar_t* text, size_t size)
{
    const wchar_t* p = text;
    return XmlParser::GetOwned(tree, nullptr, p, text, size);
}
} // namespace xmlpriv

int XmlTree::GetText(HWND owner, const wchar_t*& text, wchar_t* own, size_t ownSize)
{
    // A tree emptied before it parses again gives back what the earlier parses took: nothing
    // of it is left in use.
    if (arena && IsEmpty())
        arena->Reset();
    if (!arena)
        arena = new (std::nothrow) XmlArena;
    XmlParser ps;
    ps.ar = arena;
    // The text lives as long as the tree: the arena frees it.
    if (own && !(arena && arena->Adopt(own, ownSize))) {
        xmlpriv::GiveBlock(own, ownSize);
        text = L"";
        own = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    ps.owned = own;
    const wchar_t* p = text ? text : L"";
    if (*p == 0xFEFF)
        ++p;
    const wchar_t* start = p;

    // The prolog: whole lines up to the one that, after white space and comments, begins with a
    // start tag.
    const wchar_t* ls = p;
    const wchar_t* first = nullptr;
    bool ok = true;
    for (;;) {
        const wchar_t* q = ls;
        if (!ps.SkipWhiteSpace(q)) {
            ok = false;
            p = q;
            break;
        }
        if (*q == L'<' && IsNameFirst(q[1])) {
            first = q;
            break;
        }
        // The prolog goes on after the line where q stands: a comment that began here and ends
        // on a later line keeps its text (which may look like an element) inside the prolog.
        const wchar_t* nl = wcschr(q, L'\n');
        if (!nl) {
            ps.Fail(kErrNoData, ls);
            ok = false;
            p = q + wcslen(q);
            break;
        }
        ++ps.line;
        ls = nl + 1;
    }
    if (first) {
        size_t n = ls - start;
        if (n && start[n - 1] == L'\n')
            --n;
        if (n && start[n - 1] == L'\r')
            --n;
        free(prolog);
        prolog = xmlpriv::Dup(start, n);
        p = first;
        ok = ps.ParseLevel(this, p, 0) == 2;
    }
    line = ps.line;
    text = ok ? p : (ps.errPos ? ps.errPos : p);
    if (ok)
        return 1;
    if (!quiet) {
        if (ps.err == kErrNoData)
            Msg(owner, MB_ICONERROR, MSGTEXT(-kErrNoData));
        else {
            wchar_t excerpt[21];
            const wchar_t* e = ps.errPos ? ps.errPos : p;
            int i = 0;
            while (i < 20 && e[i]) {
                excerpt[i] = e[i];
                ++i;
            }
            excerpt[i] = 0;
            ResStr what(-ps.err);
            MsgFmt(owner, MB_ICONERROR, -kErrFrame, ps.line, (const wchar_t*)what, excerpt);
        }
    }
    return 0;
}
