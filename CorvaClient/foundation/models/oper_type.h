#pragma once
// The mode a document entry window is opened in.
enum TOperType {
    OTAdd,   // a new document
    OTmodi,  // change a stored document that is not audited
    OTLook,  // show an audited document, no saving
};
