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
ntaps    equ     $3
        org x:
states  ds      12*ntaps
;
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     2
;
coef
        dc  $0000      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $0000       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $8ABA      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $E220       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $7546      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $1DDF       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $0000      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $0000       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $1845      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $FBB9       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $17DE      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $223C       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $CE96      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $BB87       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $17DE      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $223C       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $CB87      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $E2E0       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $DE59      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $2BD5       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $BFDF      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $32F9       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $8041      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $9A0C       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $BFDF      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $32F9       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $C0B0      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $C921       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $9818      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $5515       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
