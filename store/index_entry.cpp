/*
 * Bounds each copy by its destination field's own size, so longer text is cut.
 */
#include "store/index_entry.h"

#include "store/field_copy.h"

void IndexEntry::SetSubject(const char* subject) {
    CopyField(Subject, sizeof(Subject), subject);
}

void IndexEntry::SetTypeName(const char* type_name) {
    CopyField(TypeName, sizeof(TypeName), type_name);
}
