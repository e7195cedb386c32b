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
ntaps    equ     $4
        org x:
states  ds      12*ntaps
;
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     2
;
coef
        dc  $D689      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $0965       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $6725      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $0C97       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $D689      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $0965       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $ABC3      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $D176       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $4EC5      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $181D       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $EBD6      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $1C4C       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $BEE8      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $CB1C       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $EBD6      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $1C4C       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $5A96      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $CEEF       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $D096      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $415D       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $E8DE      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $24E3       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $508B      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $C46C       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $E8DE      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $24E3       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $92B4      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $C3D6       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $75D5      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $57A8       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $6171      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $2D13       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $EAD8      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $1517       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $6171      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $2D13       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $766E      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $C55A       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $7EE6      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $0045       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
