/*
 * Picks a document's form by comparing the end of its file name, case-sensitively, with each form
 * code plus ".sch"; the specification is the fallback, so no name fails.
 */
#include "documents/document_forms.h"

#include "documents/parts_list_generator.h"
#include "documents/purchased_list_generator.h"
#include "documents/specification_generator.h"

namespace bom2eskd {

const sheets::DocumentForm& documentFormOfFile(const QString& fileName) {
    for (const sheets::DocumentForm* form : {&kPartsListLayout.form, &kPurchasedListLayout.form}) {
        if (fileName.endsWith(QString::fromUtf8(form->code) + QStringLiteral(".sch")))
            return *form;
    }
    return kSpecificationLayout.form;
}

}  // namespace bom2eskd
