;***********************************************************
; This coefficient file is created by Quarnel for use
; with the Freescale MC56F84789 digital signal controller.
;***********************************************************
;
;                V0      P2 * Z^(-2)  +  P1 * Z^(-1)  + P0
; Cascades are   --   =  ---------------------------------
;                Vin     D2 * Z^(-2)  +  D1 * Z^(-1)  + 1
;
;ntaps is the number of quadratic sections (cascades)
;the number at the end of each coefficient set is the
;number of times the coefficients had to be divided by 2
;in order to avoid overflow.
;This number is repeated to preserve long coefficient boundaries.
;FILTERTYPE = 2 means that this is an IIR filter
;FILTERTYPE = 3 means that this is a synthesized sine wave
;***********************************************************
; Coefficients of the IIR filter
;***********************************************************
;
ntaps    equ     $1
        org x:
states  ds      12*ntaps
;
T0PRELOAD     EQU     1999
T1PRELOAD     EQU     0
FILTERTYPE    EQU     3
;
coef
        dc  $672A      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $FFFF       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $0000      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $0000       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $98D6      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $0000       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $D28E      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $C000       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $C9EB      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $7EFC       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
