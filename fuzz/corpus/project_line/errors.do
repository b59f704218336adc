"./a.BOM" "X.1" "pcad"
"./.bom" "X.1" "pcad"
"./a.bom" "" "pcad"
"./a.bom" "¿¡¬√ 1,2" "ad"
"./a.bom" "X.1" "PCAD"
"./a.bom" "X.1"
"./a.bom" "X.1" "ad" # comment
no quotes. here
"./a.bom", "¿_¡.1"; "ad" tail
"./a.bom" "X/1" "ad"
"./a.bom" "X.1" "pcad"
"./a.bom" "X.1" "pcad"