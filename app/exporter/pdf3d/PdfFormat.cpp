/*
 * Builds a one-page PDF around a U3D stream with libharu and returns its bytes. The setters only
 * store values that save reads in one run, so they must be called before it. save lays out a
 * fallback text, loads the model, gives it a view with camera, lighting and background, covers the
 * page with a 3D annotation and reads the finished document back from memory. libharu's errors are
 * collected by error_handler and become exceptions in check and checked.
 */
#include "app/exporter/pdf3d/PdfFormat.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_u3d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace pdf3d {

namespace {

// In points. The width is fixed, and pageHeight fits the height to the aspect.
constexpr float kPageWidth = 600.0f;
constexpr float kFontSize = 15.0f;
// save creates the view under this name and then picks the default view by it, so both uses must
// agree.
constexpr const char *kViewName = "Default View";
constexpr const char *kSpinScript = "runtime.setCurrentTool(runtime.TOOL_NAME_SPIN);";
constexpr const char *kLine1 = "Your PDF viewer doesn't support 3D";
constexpr const char *kLine2 = "Please open this file in Adobe Acrobat Viewer";

// printf writes the decimal sign of the C locale, so a comma is turned into the point that PDF
// syntax needs.
template <typename T> std::string format(const char *pattern, T value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    std::string result(text);
    replaceAll(result, ",", ".");
    return result;
}

// libharu's errors, recorded by its handler: an exception must not unwind through its C
// frames, so each call is checked after it returns.
struct sErrors
{
    bool failed = false;
    HPDF_STATUS error = 0;
    HPDF_STATUS detail = 0;
};

// Keeps the first error, since later ones may only follow from it. `user_data` is the sErrors that
// save hands to HPDF_New.
void error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data)
{
    auto *errors = static_cast<sErrors *>(user_data);
    if (errors && !errors->failed)
        *errors = { true, error_no, detail_no };
}

struct DocumentFree
{
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using Document = std::unique_ptr<HPDF_Doc_Rec, DocumentFree>;

// A dictionary that belongs to no document object yet: the document's release does not free it.
struct DictFree
{
    void operator()(HPDF_Dict dict) const { HPDF_Dict_Free(dict); }
};
using LooseDict = std::unique_ptr<HPDF_Dict_Rec, DictFree>;

// Throws the first recorded error; `status` is a call's result (HPDF_OK when it returns none).
void check(const sErrors &errors, HPDF_STATUS status = HPDF_OK)
{
    if (!errors.failed && status == HPDF_OK)
        return;
    std::string message = "Can't export 3dPDF, error_no %1, detail_no %2";
    // A recorded error wins over the returned status. With a bare status the detail prints as 0.
    const HPDF_STATUS error = errors.failed ? errors.error : status;
    replace(message, "%1", number((unsigned long)(std::uint32_t(error))));
    replace(message, "%2", number(int(std::int32_t(errors.failed ? errors.detail : 0))));
    throw std::runtime_error(message);
}

// For calls that return a handle. A null result with nothing recorded throws too, as
// HPDF_INVALID_OBJECT, so callers can use the result at once.
template <typename T> T checked(const sErrors &errors, T result)
{
    check(errors);
    if (!result)
        check({ true, HPDF_INVALID_OBJECT, 0 });
    return result;
}

// libharu leaves the annotation's normal appearance an empty dictionary, which readers reject
// (an appearance is a stream): it becomes a form that draws `picture` over the whole
// rectangle, or nothing, so that the page's own text shows.
void setAppearance(HPDF_Doc pdf, HPDF_Annotation annot, const HPDF_Rect &rect,
    const std::vector<std::uint8_t> &picture, sErrors &errors)
{
    // The cross-reference table takes the stream as it is created, so the document frees it even
    // when a later check throws.
    HPDF_Dict form = checked(errors, HPDF_DictStream_New(pdf->mmgr, pdf->xref));
    check(errors, HPDF_Dict_AddName(form, "Type", "XObject"));
    check(errors, HPDF_Dict_AddName(form, "Subtype", "Form"));
    // The box equals the annotation's rectangle, so a viewer places the form without scaling or
    // shifting it.
    const HPDF_Box box = { rect.left, rect.bottom, rect.right, rect.top };
    check(errors, HPDF_Dict_Add(form, "BBox", checked(errors, HPDF_Box_Array_New(pdf->mmgr, box))));
    form->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    if (!picture.empty()) {
        HPDF_Image image = checked(
            errors, HPDF_LoadJpegImageFromMem(pdf, picture.data(), HPDF_UINT(picture.size())));
        HPDF_Dict resources = checked(errors, HPDF_Dict_New(pdf->mmgr));
        check(errors, HPDF_Dict_Add(form, "Resources", resources));
        HPDF_Dict pictures = checked(errors, HPDF_Dict_New(pdf->mmgr));
        check(errors, HPDF_Dict_Add(resources, "XObject", pictures));
        check(errors, HPDF_Dict_Add(pictures, "Picture", image));
        // PDF draws an image into the unit square, so the matrix scales it to the rectangle and
        // moves it to the lower left corner: a 600 by 400 page gives "q 600 0 0 400 0 0 cm". The
        // name drawn must match the key in `pictures`.
        std::string draw = "q %1 0 0 %2 %3 %4 cm /Picture Do Q\n";
        replace(draw, "%1", number(rect.right - rect.left));
        replace(draw, "%2", number(rect.top - rect.bottom));
        replace(draw, "%3", number(rect.left));
        replace(draw, "%4", number(rect.bottom));
        check(errors, HPDF_Stream_WriteStr(form->stream, draw.c_str()));
    }
    auto *appearance = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(annot, "AP", HPDF_OCLASS_DICT));
    if (!appearance) {
        appearance = checked(errors, HPDF_Dict_New(pdf->mmgr));
        check(errors, HPDF_Dict_Add(annot, "AP", appearance));
    }
    check(errors, HPDF_Dict_Add(appearance, "N", form));
}

} // namespace

std::string number(float value) { return format("%g", double(value)); }
std::string number(int value) { return format("%d", value); }
std::string number(unsigned int value) { return format("%u", value); }
std::string number(unsigned long value) { return format("%lu", value); }

// Changes the first occurrence only; without one the text stays as it is.
void replace(std::string &text, const std::string &what, const std::string &with)
{
    const auto at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

void replaceAll(std::string &text, const std::string &set, const std::string &with)
{
    // The search goes on behind the inserted text, so `with` may itself contain the character
    // looked for without an endless loop.
    for (auto at = text.find_first_of(set); at != std::string::npos;
         at = text.find_first_of(set, at + with.size()))
        text.replace(at, set.size(), with);
}

pdfformat::pdfformat(const std::vector<std::uint8_t> &u3d, const char *producer)
    : m_u3d(u3d)
    , m_producer(producer ? producer : "")
{ }

void pdfformat::setCamera(
    const glm::vec3 &target, float distance, float yaw, float pitch, float fov, float aspect)
{
    m_target = target;
    m_distance = distance;
    m_yaw = yaw;
    m_pitch = pitch;
    m_fov = fov;
    m_aspect = aspect;
}

void pdfformat::setLighting(const char *scheme) { m_lighting = scheme ? scheme : "Hard"; }

void pdfformat::setBackgroundColor(const glm::vec4 &color) { m_background = color; }

void pdfformat::setPicture(std::vector<std::uint8_t> jpeg) { m_picture = std::move(jpeg); }

// The height is the page width divided by the aspect, rounded: 1.4 gives 428.57 and so 429, while
// 1000 gives 1, which is raised to the smallest side.
float pdfformat::pageHeight(float aspect)
{
    // A very wide, very tall or broken aspect still gives a page that libharu writes and a
    // viewer opens: between libharu's smallest and largest page side.
    constexpr float kSmallest = HPDF_MIN_PAGE_SIZE, kLargest = HPDF_MAX_PAGE_SIZE;
    // Written as a negation so that NaN, for which ">" is false, ends here as well.
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return kSmallest;
    // Must come before the division, whose result for a tiny aspect would be too large to convert
    // to int.
    if (aspect < kPageWidth / kLargest)
        return kLargest;
    return std::clamp(float(int(kPageWidth / aspect + 0.5f)), kSmallest, kLargest);
}

// A unit vector from the target towards the camera, from angles in degrees: yaw 0 and pitch 0 give
// (-1, 0, 0), and pitch 90 gives (0, 0, 1) up to rounding.
glm::vec3 pdfformat::cameraDirection(float yaw, float pitch)
{
    const float degree = float(M_PI) / 180.0f;
    const float y = yaw * degree, p = pitch * degree;
    return glm::vec3(-std::cos(p) * std::cos(y), -std::cos(p) * std::sin(y), std::sin(p));
}

std::vector<std::uint8_t> pdfformat::save()
{
    sErrors errors;
    // `errors` is declared first so that it outlives the document, whose handler holds its
    // address.
    const Document doc(HPDF_New(error_handler, &errors));
    if (!doc)
        throw std::runtime_error("ERROR: cannot create pdf object.");
    HPDF_Doc pdf = doc.get();
    check(errors, HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL));
    check(errors, HPDF_SetInfoAttr(pdf, HPDF_INFO_PRODUCER, m_producer.c_str()));
    // 3D annotations need at least PDF 1.6.
    pdf->pdf_version = HPDF_VER_17;

    HPDF_Page page = checked(errors, HPDF_AddPage(pdf));
    const float height = pageHeight(m_aspect);
    check(errors, HPDF_Page_SetWidth(page, kPageWidth));
    check(errors, HPDF_Page_SetHeight(page, height));

    HPDF_Font font = checked(errors, HPDF_GetFont(pdf, "Helvetica", nullptr));
    check(errors, HPDF_Page_SetFontAndSize(page, font, kFontSize));
    check(errors, HPDF_Page_BeginText(page));
    const float pageW = HPDF_Page_GetWidth(page), pageH = HPDF_Page_GetHeight(page);
    // The getters return no status, so a failure shows only in the record.
    check(errors);
    const float baseline = (pageH - kFontSize) / 2.0f;
    const std::pair<const char *, float> lines[]
        = { { kLine1, baseline }, { kLine2, baseline + 30.0f } };
    for (const auto &[text, y] : lines) {
        // Measured with the font and size set above, so those must come first. Half of the width
        // left over goes to each side.
        const float width = HPDF_Page_TextWidth(page, text);
        check(errors);
        check(errors, HPDF_Page_TextOut(page, (pageW - width) / 2.0f, y, text));
    }
    check(errors, HPDF_Page_EndText(page));

    // libharu 2.3.0 frees a stream it rejects and frees it again with the document: it is
    // never handed bytes without the U3D file header's mark.
    static const std::uint8_t kMark[4] = { 'U', '3', 'D', 0 };
    // The length is tested first, so std::equal never reads past the end of a short or empty
    // stream.
    if (m_u3d.size() < 4 || !std::equal(kMark, kMark + 4, m_u3d.begin()))
        check({ true, HPDF_INVALID_U3D_DATA, 0 });
    HPDF_U3D u3d = checked(errors, HPDF_LoadU3DFromMem(pdf, m_u3d.data(), HPDF_UINT(m_u3d.size())));
    const glm::vec3 c2c = cameraDirection(m_yaw, m_pitch);
    // Until the U3D stream takes the view, a check that throws must not leak it. Declared after
    // `doc`, the view is freed before the document whose memory manager it uses.
    LooseDict looseView(checked(errors, HPDF_Create3DView(u3d->mmgr, kViewName)));
    HPDF_Dict view = looseView.get();
    // libharu names the view's type key "TYPE"; PDF readers look for "Type".
    HPDF_Dict_RemoveElement(view, "TYPE");
    check(errors, HPDF_Dict_AddName(view, "Type", "3DView"));
    check(errors,
        HPDF_3DView_SetCamera(
            view, m_target.x, m_target.y, m_target.z, c2c.x, c2c.y, c2c.z, m_distance, 0.0f));
    check(errors, HPDF_3DView_SetPerspectiveProjection(view, m_fov));
    check(errors,
        HPDF_3DView_SetBackgroundColor(view, m_background.r, m_background.g, m_background.b));
    // The status is compared here because check would throw on it. All calls before this one have
    // been checked, so clearing the record drops no other error.
    if (HPDF_3DView_SetLighting(view, m_lighting.c_str()) == HPDF_INVALID_U3D_DATA) {
        // Not one of libharu's schemes: clear the error it left and use its "Hard".
        errors = {};
        HPDF_ResetError(pdf);
        check(errors, HPDF_3DView_SetLighting(view, "Hard"));
    }
    // A lighting failure of another kind is still in the record and throws here.
    check(errors);
    const HPDF_STATUS added = HPDF_U3D_Add3DView(u3d, view);
    if (added == HPDF_OK && !errors.failed)
        looseView.release(); // the stream's view list owns it now
    check(errors, added);
    check(errors, HPDF_U3D_SetDefault3DView(u3d, kViewName));
    HPDF_JavaScript script = checked(errors, HPDF_CreateJavaScript(pdf, kSpinScript));
    check(errors, HPDF_U3D_AddOnInstanciate(u3d, script));

    // Covers the whole page, so the model or its picture lies over the fallback text.
    HPDF_Rect rect = { 0.0f, 0.0f, kPageWidth, height };
    HPDF_Annotation annot = checked(errors, HPDF_Page_Create3DAnnot(page, rect, u3d));
    // libharu's call takes no toolbar or navigation switches and hides the toolbar: set both
    // in the annotation's activation dictionary.
    auto *activation = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(annot, "3DA", HPDF_OCLASS_DICT));
    // A dictionary made here also needs "A" set to "PO", which activates the model when the page
    // opens; one that exists keeps its own setting.
    if (!activation) {
        activation = checked(errors, HPDF_Dict_New(annot->mmgr));
        check(errors, HPDF_Dict_Add(annot, "3DA", activation));
        check(errors, HPDF_Dict_AddName(activation, "A", "PO"));
    }
    check(errors, HPDF_Dict_AddBoolean(activation, "TB", HPDF_TRUE));
    check(errors, HPDF_Dict_AddBoolean(activation, "NP", HPDF_FALSE));
    // Has to run before HPDF_SaveToStream, which writes the document out as it stands.
    setAppearance(pdf, annot, rect, m_picture, errors);

    check(errors, HPDF_SaveToStream(pdf));
    HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
    check(errors);
    check(errors, HPDF_ResetStream(pdf));
    // Sized before the read, which overwrites `size` with the number of bytes delivered.
    std::vector<std::uint8_t> bytes(size, 0);
    const HPDF_STATUS status = HPDF_ReadFromStream(pdf, bytes.data(), &size);
    // Reading up to the end may report HPDF_STREAM_EOF, which is no failure, so this status does
    // not go through check. Zero bytes are an error whatever the status.
    if (size == 0 || (status != HPDF_OK && status != HPDF_STREAM_EOF)) {
        std::string message = "Can't read 3dPDF from stream, read size %1, status %2";
        replace(message, "%1", number((unsigned long)size));
        replace(message, "%2", number((unsigned long)status));
        throw std::runtime_error(message);
    }
    return bytes;
}

} // namespace pdf3d
