# Reads PO files given with --no-wrap. In the first file (the English catalogue) it notes every
# entry whose English text is its key: a text written in English in the code. In the second (a
# catalogue merged with the marked texts) it prints each of those that has no text there.
function flush() {
  if (id != "" || ctxt != "") {
    key = ctxt "\004" id
    if (file == 1) { if (str == id) english[key] = 1 }
    else if ((str == "" || fuzzy) && (key in english)) print "msgid \"" id "\""
  }
  id = ""; str = ""; ctxt = ""; fuzzy = 0; field = ""
}
FNR == 1 { flush(); file++ }
/^#,.*fuzzy/ { fuzzy = 1; next }
/^#/ { next }
/^$/ { flush(); next }
/^msgctxt / { flush(); field = "ctxt"; sub(/^msgctxt /, "") }
/^msgid / { if (field != "ctxt") flush(); field = "id"; sub(/^msgid /, "") }
/^msgstr / { field = "str"; sub(/^msgstr /, "") }
/^"/ {
  text = substr($0, 2, length($0) - 2)
  if (field == "ctxt") ctxt = ctxt text
  else if (field == "id") id = id text
  else if (field == "str") str = str text
}
END { flush() }
